#pragma once

#include "PortCatalog.h"

#include <QComboBox>

// The drop-down list of serial ports. It is filled again each time it opens, so an adapter
// plugged in while the panel runs shows up without a restart; the chosen name is kept.
class CPortList : public QComboBox {
    Q_OBJECT
public:
    explicit CPortList(QWidget* parent = nullptr);

    void SetCatalog(const CPortCatalog& catalog);
    void Refresh();
    // The device of the chosen name; empty when nothing usable is chosen.
    QString CurrentDevicePath() const;

    void showPopup() override;

private:
    CPortCatalog catalog;
};
