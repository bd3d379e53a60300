/*
 * Keeps a combo box in step with the port catalog, refilling it only when the names have changed.
 */
#include "PortList.h"

CPortList::CPortList(QWidget* parent) : QComboBox(parent) {}

void CPortList::SetCatalog(const CPortCatalog& newCatalog) {
    catalog = newCatalog;
    Refresh();
}

void CPortList::Refresh() {
    const QStringList names = catalog.PortNames();
    QStringList current;
    for (int i = 0; i < count(); ++i)
        current << itemText(i);
    if (names == current)
        return;
    // Read before clear() wipes it. If the name has vanished, findText gives -1 and the first
    // entry is chosen.
    const QString chosen = currentText();
    clear();
    addItems(names);
    setCurrentIndex(std::max(0, findText(chosen)));
}

void CPortList::showPopup() {
    Refresh();
    QComboBox::showPopup();
}

QString CPortList::CurrentDevicePath() const {
    return currentIndex() < 0 ? QString() : catalog.DevicePath(currentText());
}
