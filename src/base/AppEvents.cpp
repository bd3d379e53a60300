#include "base/AppEvents.h"

#include <QCoreApplication>

void PostOperationDone(QObject* app, int finishedCommand) {
    QCoreApplication::postEvent(app, new COperationDoneEvent(finishedCommand));
}

void PostRecognitionDone(QObject* app) { QCoreApplication::postEvent(app, new QEvent(AppEvent::RecognitionDone)); }
