#pragma once

#include "config/AutoCaptureSettings.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// The hands-free part of the capture settings dialog: automatic capture's still time,
// sensitivity and sound, and whether book spreads are split into their pages. Its texts come
// by string number (the dialog's language module).
class CAutoCaptureGroup : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kStringTitle = 62954;
    static constexpr int kStringStillTime = 62955;
    static constexpr int kStringSensitivity = 62956;
    static constexpr int kStringFirstLevel = 62957; // low, medium, high
    static constexpr int kStringSound = 62960;
    static constexpr int kStringBookSpread = 62961;
    static constexpr int kStringFirstSpreadChoice = 62962; // whole, left first, right first

    explicit CAutoCaptureGroup(const std::function<QString(int)>& loadString, QWidget* parent = nullptr);

    void Show(const AutoCaptureSettings& settings);
    AutoCaptureSettings Chosen() const;

    QDoubleSpinBox* StillTime() const { return stillTime; }
    QComboBox* Sensitivity() const { return sensitivity; }
    QCheckBox* Sound() const { return sound; }
    QComboBox* BookSpread() const { return bookSpread; }

private:
    QDoubleSpinBox* stillTime = nullptr;
    QComboBox* sensitivity = nullptr;
    QCheckBox* sound = nullptr;
    QComboBox* bookSpread = nullptr;
};
