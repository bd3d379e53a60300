#include "shell/SplitterWndEx.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSplitterHandle>

QSplitterHandle* CSplitterWndEx::createHandle() {
    QSplitterHandle* handle = CPaneSplitter::createHandle();
    handle->installEventFilter(this);
    return handle;
}

bool CSplitterWndEx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the bar has handled the release itself and the panes have their new sizes.
        QMetaObject::invokeMethod(this, &CSplitterWndEx::BarReleased, Qt::QueuedConnection);
    }
    return CPaneSplitter::eventFilter(watched, event);
}
