#include "recognition/BatchRecognizer.h"

#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "base/AppEvents.h"

#include <QCoreApplication>

#include <utility>

CBatchRecognizer::CBatchRecognizer(CRecognitionSession& ocrSession, CRecognizedTexts& recognizedTexts,
                                   CRecognitionPrompts& userPrompts, QObject* application, QObject* parent)
    : QObject(parent), session(ocrSession), texts(recognizedTexts), prompts(userPrompts), app(application) {
    connect(&worker, &CBackgroundJob::Progress, this, &CBatchRecognizer::Progress);
    connect(&worker, &CBackgroundJob::Finished, this, &CBatchRecognizer::Conclude);
}

// What the worker still has to say is dropped with the job, which stops and joins it.
CBatchRecognizer::~CBatchRecognizer() = default;

bool CBatchRecognizer::Start(BatchJob job) {
    if (running)
        return false;
    fault = false;
    faultMessage.clear();
    failureText = job.failureText;
    if (!worker.Start([this, job = std::move(job)](CJobControl& control) { Run(job, control); }))
        return false;
    running = true;
    return true;
}

void CBatchRecognizer::Cancel() {
    if (running)
        worker.Cancel();
}

void CBatchRecognizer::Wait() { worker.Wait(); }

void CBatchRecognizer::Run(const BatchJob& job, CJobControl& control) {
    const int count = static_cast<int>(job.paths.size());
    if (count == 0)
        return;
    // The count goes by the pictures finished, whichever they are: several are read at once
    // and finish in any order, so the index of the one taken up last says nothing about how
    // far the batch is. The line names the picture the count has reached.
    int finished = 0;
    control.Progress(1, count);
    PictureFileRecognition::FileQueueCalls calls;
    calls.done = [this, &job, &control, &finished, count](int index, PictureFileRecognition::Result result) {
        control.Deliver([this, path = job.paths.at(index), result = std::move(result)]() mutable {
            Store(path, std::move(result));
        });
        if (++finished < count)
            control.Progress(finished + 1, count);
    };
    calls.cancelled = [&control] { return control.Cancelled(); };
    QString message;
    if (!PictureFileRecognition::RecognizeFileQueue(session, job.paths, job.mode, job.codeMode, job.failureText,
                                                    calls, message)) {
        control.Deliver([this, message] {
            fault = true;
            faultMessage = message;
        });
    }
}

void CBatchRecognizer::Store(const QString& path, PictureFileRecognition::Result result) {
    texts.Set(path, result.text);
    if (!result.words.words.empty())
        texts.SetWords(path, std::move(result.words));
}

void CBatchRecognizer::Conclude() {
    running = false;
    ++ends;
    if (fault) {
        // The process ends once the user has read the notice; nothing more is recognised.
        prompts.EngineFault(faultMessage);
        return;
    }
    if (!worker.Succeeded()) {
        // Our own part of the worker failed, not the engine: the batch ends with what it read.
        prompts.RecognitionFailed(failureText);
    }
    if (app) {
        // Handled before the wait dialog closes, as when the worker posted it: the pane
        // shows the text by the time the command returns.
        PostRecognitionDone(app);
        QCoreApplication::sendPostedEvents(app, AppEvent::RecognitionDone);
    }
    emit Finished();
}
