#pragma once

#include <QString>

// The two capture preferences of the legacy profile section "vanto" and the frame-rate rule.
struct CaptureFrameRate {
    static constexpr int kDefaultDuration = 666667; // 100 ns units
    static constexpr double kFallbackRate = 15.0;

    int useFrameRate = 1; // non-zero: force `frameRate` on the capture format
    double frameRate = kFallbackRate;

    // Reads section "vanto" of the INI file at `profilePath`; missing keys take their
    // defaults, text that is not a number reads as 0 (so the rate falls back to 15.0).
    static CaptureFrameRate Read(const QString& profilePath);
    // The user's legacy profile: vanto.ini beside the program's own profile store.
    static QString DefaultProfilePath();

    // 10,000,000 / duration truncated to two decimals; a result <= 0 (including a duration
    // of 0, which would divide by zero) becomes 15.0.
    static double RateFromDuration(long long duration);
    // Average frame duration in 100 ns units for `rate`, truncated to a whole number (>= 1).
    static long long DurationFromRate(double rate);
};
