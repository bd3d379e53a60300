#pragma once

#include "recognition/TextExport.h"

class QWidget;

// The save dialog of the recognised text: no overwrite question, and the extension follows
// the chosen filter when the user typed none.
QString AskTextFilePath(QWidget* parent, const TextExport::SaveRequest& request);
