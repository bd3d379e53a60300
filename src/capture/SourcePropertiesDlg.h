#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class CCaptureSource;
class QFormLayout;

// The picture sizes the dialog lets the user choose among; no sizes: no such row.
struct FrameSizeChooser {
    static constexpr int kStringLabel = 62820;
    static constexpr int kStringAutomatic = 62821;
    static constexpr int kStringToolTip = 62822;

    std::vector<QSize> sizes; // largest first
    QSize chosen;             // invalid: automatic
    std::function<void(QSize)> choose; // invalid size: automatic
    std::function<QString(int)> loadString;
};

// The picture size and the capture device's own controls as the device lists them: integers
// as sliders, switches as check boxes, menus as lists. Every change goes to the device at once.
class CSourcePropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSourcePropertiesDlg(CCaptureSource& source, QWidget* parent = nullptr,
                                  FrameSizeChooser sizes = {});

private:
    void AddSizeRow(QFormLayout& form);

    CCaptureSource& source;
    FrameSizeChooser sizes;
};
