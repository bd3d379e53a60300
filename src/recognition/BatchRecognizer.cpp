#include "recognition/BatchRecognizer.h"

#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "base/AppEvents.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

CBatchRecognizer::CBatchRecognizer(CRecognitionSession& ocrSession, CRecognizedTexts& recognizedTexts,
                                   CRecognitionPrompts& userPrompts, QObject* application, QObject* parent)
    : QObject(parent), session(ocrSession), texts(recognizedTexts), prompts(userPrompts), app(application) {}

CBatchRecognizer::~CBatchRecognizer() {
    // What the worker still has to say is dropped with this object.
    cancelRequested.store(true);
    Join();
}

bool CBatchRecognizer::Start(BatchJob job) {
    if (running)
        return false;
    Join(); // the previous worker has delivered its end; collect the thread
    running = true;
    cancelRequested.store(false);
    worker = QThread::create([this, job = std::move(job)] { Run(job); });
    worker->start(QThread::NormalPriority);
    return true;
}

void CBatchRecognizer::Cancel() {
    if (running)
        cancelRequested.store(true);
}

void CBatchRecognizer::Join() {
    if (!worker)
        return;
    worker->wait();
    delete worker;
    worker = nullptr;
}

void CBatchRecognizer::Wait() {
    Join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CBatchRecognizer::Run(const BatchJob& job) {
    const int count = static_cast<int>(job.paths.size());
    QString faultMessage;
    bool fault = false;
    if (count > 0) {
        PictureFileRecognition::FileQueueCalls calls;
        calls.taken = [this, count](int index) {
            QMetaObject::invokeMethod(
                this, [this, index, count] { emit Progress(index + 1, count); }, Qt::QueuedConnection);
        };
        calls.done = [this, &job](int index, PictureFileRecognition::Result result) {
            QMetaObject::invokeMethod(
                this,
                [this, path = job.paths.at(index), result = std::move(result)]() mutable {
                    Store(path, std::move(result));
                },
                Qt::QueuedConnection);
        };
        calls.cancelled = [this] { return cancelRequested.load(); };
        fault = !PictureFileRecognition::RecognizeFileQueue(session, job.paths, job.mode, job.codeMode,
                                                            job.failureText, calls, faultMessage);
    }
    QMetaObject::invokeMethod(
        this, [this, fault, faultMessage] { Conclude(fault, faultMessage); }, Qt::QueuedConnection);
}

void CBatchRecognizer::Store(const QString& path, PictureFileRecognition::Result result) {
    texts.Set(path, result.text);
    if (!result.words.words.empty())
        texts.SetWords(path, std::move(result.words));
}

void CBatchRecognizer::Conclude(bool fault, const QString& faultMessage) {
    running = false;
    if (fault) {
        // The process ends once the user has read the notice; nothing more is recognised.
        prompts.EngineFault(faultMessage);
        return;
    }
    if (app) {
        // Handled before the wait dialog closes, as when the worker posted it: the pane
        // shows the text by the time the command returns.
        PostRecognitionDone(app);
        QCoreApplication::sendPostedEvents(app, AppEvent::RecognitionDone);
    }
    emit Finished();
}
