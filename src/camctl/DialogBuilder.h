#pragma once

#include "PanelLayout.h"

#include <QHash>

class QDialog;
class QFont;
class QWidget;

// Creates the controls of a dialog template on `dialog`, placed in pixels converted from
// dialog units with the metrics of `font`, and fixes the dialog's size. Returns the
// controls that have an id, by id.
QHash<int, QWidget*> BuildDialog(QDialog& dialog, const PanelLayout::DialogTemplate& layout,
                                 const QFont& font);
