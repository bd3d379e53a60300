#pragma once

#include <QIcon>

// The panel's window icon: a document camera head over a sheet, drawn at the usual sizes.
QIcon ProgramIcon();
