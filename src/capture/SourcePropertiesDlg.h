#pragma once

#include <QDialog>

class CCaptureSource;

// The capture device's own controls as the device lists them: integers as sliders, switches
// as check boxes, menus as lists. Every change goes to the device at once.
class CSourcePropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSourcePropertiesDlg(CCaptureSource& source, QWidget* parent = nullptr);

private:
    CCaptureSource& source;
};
