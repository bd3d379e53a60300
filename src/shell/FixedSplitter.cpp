/*
 * Makes the splitter bar inert by acting on each handle as it is created: the sizing cursor is
 * replaced and the splitter filters the handle's events.
 */
#include "shell/FixedSplitter.h"

#include <QEvent>
#include <QSplitterHandle>

QSplitterHandle* CFixedSplitter::createHandle() {
    QSplitterHandle* handle = CPaneSplitter::createHandle();
    handle->setCursor(Qt::ArrowCursor);
    handle->installEventFilter(this);
    return handle;
}

bool CFixedSplitter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Returning true stops the event before the handle sees it, so no drag can begin; other
        // events pass through.
        return true; // the bar is not there for the pointer
    default:
        return CPaneSplitter::eventFilter(watched, event);
    }
}
