/*
 * Builds the group of automatic capture controls and converts between them and
 * AutoCaptureSettings. Show fills the controls and Chosen reads them back; loading and saving the
 * configuration is left to the caller. The still time is shown in seconds but kept in
 * milliseconds, and both lists carry the setting value as item data, so selection does not depend
 * on texts or positions.
 */
#include "config/ui/AutoCaptureGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

#include <cmath>

CAutoCaptureGroup::CAutoCaptureGroup(const std::function<QString(int)>& loadString, QWidget* parent)
    : QGroupBox(parent) {
    const auto text = [&](int id) { return loadString ? loadString(id) : QString(); };
    setTitle(text(kStringTitle));
    stillTime = new QDoubleSpinBox(this);
    stillTime->setDecimals(1);
    stillTime->setSingleStep(0.1);
    stillTime->setRange(AutoCaptureSettings::kStillMin / 1000.0, AutoCaptureSettings::kStillMax / 1000.0);
    sensitivity = new QComboBox(this);
    for (int level = AutoCaptureSettings::kSensitivityMin; level <= AutoCaptureSettings::kSensitivityMax; ++level)
        sensitivity->addItem(text(kStringFirstLevel + level - AutoCaptureSettings::kSensitivityMin), level);
    sound = new QCheckBox(text(kStringSound), this);
    bookSpread = new QComboBox(this);
    // The choice value itself is the offset from the first string number, so the values and the
    // strings must keep the same order.
    for (int choice = AutoCaptureSettings::kSpreadWhole; choice <= AutoCaptureSettings::kSpreadRightToLeft; ++choice)
        bookSpread->addItem(text(kStringFirstSpreadChoice + choice), choice);
    auto* layout = new QFormLayout(this);
    auto* stillLabel = new QLabel(text(kStringStillTime), this);
    stillLabel->setBuddy(stillTime);
    auto* sensitivityLabel = new QLabel(text(kStringSensitivity), this);
    sensitivityLabel->setBuddy(sensitivity);
    layout->addRow(stillLabel, stillTime);
    layout->addRow(sensitivityLabel, sensitivity);
    layout->addRow(sound);
    auto* spreadLabel = new QLabel(text(kStringBookSpread), this);
    spreadLabel->setBuddy(bookSpread);
    layout->addRow(spreadLabel, bookSpread);
}

void CAutoCaptureGroup::Show(const AutoCaptureSettings& settings) {
    stillTime->setValue(settings.stillMilliseconds / 1000.0);
    // A value that is not in the list gives index -1 and clears the selection; Chosen then returns
    // the default for it.
    sensitivity->setCurrentIndex(sensitivity->findData(settings.sensitivity));
    sound->setChecked(settings.sound);
    bookSpread->setCurrentIndex(bookSpread->findData(settings.bookSpread));
}

AutoCaptureSettings CAutoCaptureGroup::Chosen() const {
    AutoCaptureSettings settings;
    // Rounding removes the small error of binary fractions, so 1.1 seconds gives exactly 1100.
    settings.stillMilliseconds = int(std::lround(stillTime->value() * 1000.0));
    if (sensitivity->currentIndex() >= 0)
        settings.sensitivity = sensitivity->currentData().toInt();
    settings.sound = sound->isChecked();
    if (bookSpread->currentIndex() >= 0)
        settings.bookSpread = bookSpread->currentData().toInt();
    return settings;
}
