#pragma once

#include <QString>

class CConfigFile;

// How automatic capture behaves and whether book spreads are split into their pages, kept with
// the other capture settings in TAKE_PHOTOS_SET.
// A key that is missing or holds no number reads as its default, a number out of range as
// the nearest bound, so a hand-edited file never switches the watching off.
struct AutoCaptureSettings {
    static inline const QString kStillTimeKey = QStringLiteral("autoStillTime"); // milliseconds
    static inline const QString kSensitivityKey = QStringLiteral("autoSensitivity"); // 1 low .. 3 high
    static inline const QString kSoundKey = QStringLiteral("autoSound");             // 1 on, 0 off
    // 0 a spread stays whole, 1 split with the left page first, 2 with the right page first.
    static inline const QString kBookSpreadKey = QStringLiteral("bookSpread");
    static constexpr int kSpreadWhole = 0;
    static constexpr int kSpreadRightToLeft = 2;

    static constexpr int kStillMin = 200;
    static constexpr int kStillMax = 5000;
    static constexpr int kStillDefault = 800;
    static constexpr int kSensitivityMin = 1;
    static constexpr int kSensitivityMax = 3;
    static constexpr int kSensitivityDefault = 2;

    int stillMilliseconds = kStillDefault;
    int sensitivity = kSensitivityDefault;
    bool sound = true;
    int bookSpread = kSpreadWhole;

    static AutoCaptureSettings Read(const CConfigFile& config);
    // Values out of range are stored at the nearest bound.
    void Write(CConfigFile& config) const;

    bool operator==(const AutoCaptureSettings&) const = default;
};
