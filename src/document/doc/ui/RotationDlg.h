#pragma once

#include <QDialog>

#include <functional>

class CResourceModule;
class QCheckBox;
class QLineEdit;

// The free rotation dialog (template 134): the angle in degrees and whether the picture keeps
// its size.
class CRotationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 134;
    static constexpr int kAngle = 1024;
    static constexpr int kKeepSize = 1030;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kStringBadAngle = 62152;

    // `refuse` shows the message of a refusal (string 62152 with an error icon).
    CRotationDlg(const CResourceModule& module, float angle, bool keepSize, std::function<void(int stringId)> refuse,
                 QWidget* parent = nullptr);

    bool IsBuilt() const { return angleEdit != nullptr; }
    float Angle() const { return angle; }
    bool KeepSize() const { return keepSize; }

public slots:
    // Closes with OK only when the angle reads as a finite number; otherwise says why and stays.
    void accept() override;

private:
    std::function<void(int stringId)> refuse;
    QLineEdit* angleEdit = nullptr;
    QCheckBox* keepSizeBox = nullptr;
    float angle;
    bool keepSize;
};
