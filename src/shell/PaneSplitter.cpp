/*
 * Stores pane sizes and reapplies them whenever the splitter is resized. RecalcLayout hands the
 * stored sizes and the free room to LayOutSplitterPanes and sets the result; a drag goes the other
 * way, writing the shown sizes back into the store. SetPaneInfo only stores, so a layout must
 * follow before its values show.
 */
#include "shell/PaneSplitter.h"

#include <algorithm>

CPaneSplitter::CPaneSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    // A pane below its minimum is not shown at all; the layout decides that, not the widget.
    setChildrenCollapsible(true);
    // Qt emits splitterMoved for handle moves, not for setSizes, so RecalcLayout does not
    // overwrite the ideal sizes.
    connect(this, &QSplitter::splitterMoved, this, &CPaneSplitter::TakeDraggedSizes);
}

void CPaneSplitter::SetPaneInfo(int pane, int ideal, int minimum) {
    if (pane < 0)
        return;
    if (size_t(pane) >= paneInfo.size())
        paneInfo.resize(size_t(pane) + 1);
    paneInfo[size_t(pane)] = PaneSize{ideal, minimum};
}

PaneSize CPaneSplitter::PaneInfo(int pane) const {
    return pane >= 0 && size_t(pane) < paneInfo.size() ? paneInfo[size_t(pane)] : PaneSize{};
}

int CPaneSplitter::PaneRoom() const {
    const int length = orientation() == Qt::Horizontal ? width() : height();
    // Three panes in a length of 300 with bars of 5 share 290.
    return std::max(0, length - std::max(0, count() - 1) * handleWidth());
}

void CPaneSplitter::RecalcLayout() {
    if (count() == 0)
        return;
    std::vector<PaneSize> panes(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        panes[size_t(i)] = PaneInfo(i);
    const std::vector<int> sizes = LayOutSplitterPanes(panes, PaneRoom());
    setSizes(QList<int>(sizes.begin(), sizes.end()));
}

void CPaneSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    RecalcLayout();
}

void CPaneSplitter::TakeDraggedSizes() {
    const QList<int> current = sizes();
    // The last pane is left out because it takes whatever room remains.
    for (int i = 0; i + 1 < current.size(); ++i)
        SetPaneInfo(i, current[i], PaneInfo(i).minimum);
}
