#pragma once

#include "shell/PaneSplitter.h"

// The outer and the right-hand splitter of the main frame. Letting go of a bar after moving
// it tells the frame (BarReleased), which lays the thumbnails out for the new width.
class CSplitterWndEx : public CPaneSplitter {
    Q_OBJECT
public:
    using CPaneSplitter::CPaneSplitter;

signals:
    void BarReleased();

protected:
    QSplitterHandle* createHandle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
