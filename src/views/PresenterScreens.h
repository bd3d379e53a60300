#pragma once

#include <QString>
#include <QStringList>

// Which screen the full-screen picture goes to: the one the user chose last in this run while
// it is connected, else the first screen the main window is not on (the projector beside the
// laptop), else the main window's own. Screens are given by name, in the system's order;
// -1 when there is none.
namespace PresenterScreens {

int Choose(const QStringList& screens, int mainWindowScreen, const QString& chosen);
// The screen after `current`, round; -1 when there is none.
int Next(int screenCount, int current);

} // namespace PresenterScreens
