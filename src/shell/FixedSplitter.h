#pragma once

#include "shell/PaneSplitter.h"

// The left column's splitter: its bar cannot be dragged and shows no sizing cursor; its rows
// change only when the frame sets them.
class CFixedSplitter : public CPaneSplitter {
    Q_OBJECT
public:
    using CPaneSplitter::CPaneSplitter;

protected:
    QSplitterHandle* createHandle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
