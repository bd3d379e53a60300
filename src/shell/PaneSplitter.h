#pragma once

#include "shell/SplitterLayout.h"

#include <QSplitter>

#include <vector>

// A splitter whose panes keep an ideal and a minimum size: every layout (a new size of the
// splitter, or RecalcLayout after the sizes changed) gives each pane its ideal size and the
// last pane the rest (LayOutSplitterPanes). Dragging a bar makes the sizes the user chose the
// new ideal ones.
class CPaneSplitter : public QSplitter {
    Q_OBJECT
public:
    CPaneSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetPaneInfo(int pane, int ideal, int minimum);
    PaneSize PaneInfo(int pane) const;
    // Lays the panes out by their ideal sizes now.
    void RecalcLayout();
    // The room the panes share: the splitter's length without its bars.
    int PaneRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeDraggedSizes();

    std::vector<PaneSize> paneInfo;
};
