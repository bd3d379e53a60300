/*
 * Reads the frame-rate preferences and converts between rates and frame durations. Read turns the
 * stored duration into a rate, and DurationFromRate turns it back for the device.
 */
#include "capture/CaptureFrameRate.h"

#include "config/ConfigFile.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {
// The fallback covers only a missing key.
int ProfileInt(const QSettings& profile, const QString& key, int fallback) {
    const QVariant value = profile.value(key);
    if (!value.isValid())
        return fallback;
    // The legacy profile reads leading digits and stops at the first other character.
    return CConfigFile::ParseInt(value.toString());
}
} // namespace

CaptureFrameRate CaptureFrameRate::Read(const QString& profilePath) {
    CaptureFrameRate result;
    if (profilePath.isEmpty())
        return result;
    const QSettings profile(profilePath, QSettings::IniFormat);
    result.useFrameRate = ProfileInt(profile, QStringLiteral("vanto/UseFrameRate"), 1);
    result.frameRate =
        RateFromDuration(ProfileInt(profile, QStringLiteral("vanto/FrameRate"), kDefaultDuration));
    return result;
}

QString CaptureFrameRate::DefaultProfilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Local AppWizard-Generated Applications/vanto.ini");
}

double CaptureFrameRate::RateFromDuration(long long duration) {
    if (duration <= 0)
        return kFallbackRate;
    // The default 666667 gives 14.99, not 15, and converts back to 667111. An empty profile path
    // skips this and keeps 15.0.
    const double rate = std::trunc(10000000.0 / double(duration) * 100.0) / 100.0;
    // Very long durations truncate to 0: 2,000,000,000 is 0.005 frames per second.
    return rate > 0.0 ? rate : kFallbackRate;
}

long long CaptureFrameRate::DurationFromRate(double rate) {
    // Written as a negation so that NaN is caught too.
    if (!(rate > 0.0))
        rate = kFallbackRate;
    const double duration = std::trunc(10000000.0 / rate);
    return duration >= 1.0 ? static_cast<long long>(duration) : 1;
}
