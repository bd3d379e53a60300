#include "recognition/BatchRecognizer.h"

#include "recognition/PictureFileRecognition.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognizedTexts.h"
#include "shell/AppEvents.h"

#include <QThread>

CBatchRecognizer::CBatchRecognizer(CRecognitionSession& ocrSession, CRecognizedTexts& recognizedTexts,
                                   CRecognitionPrompts& userPrompts, QObject* application, QObject* parent)
    : QObject(parent), session(ocrSession), texts(recognizedTexts), prompts(userPrompts), app(application) {}

CBatchRecognizer::~CBatchRecognizer() { Wait(); }

bool CBatchRecognizer::Start(BatchJob job) {
    if (running.load())
        return false;
    Wait(); // the previous worker has finished its work; collect the thread
    running.store(true);
    worker = QThread::create([this, job = std::move(job)] { Run(job); });
    worker->start(QThread::NormalPriority);
    return true;
}

void CBatchRecognizer::Wait() {
    if (!worker)
        return;
    worker->wait();
    delete worker;
    worker = nullptr;
}

void CBatchRecognizer::Run(const BatchJob& job) {
    const int count = static_cast<int>(job.paths.size());
    for (int i = 0; i < count; ++i) {
        const QString& path = job.paths.at(i);
        emit Progress(i + 1, count);
        const PictureFileRecognition::Result result =
            PictureFileRecognition::RecognizeFile(session, path, job.mode, job.codeMode, job.failureText);
        if (result.engineFault) {
            // The process ends once the user has read the notice; nothing more is recognised.
            running.store(false);
            prompts.EngineFault(result.faultMessage);
            return;
        }
        texts.Set(path, result.text);
    }
    if (app)
        PostRecognitionDone(app);
    running.store(false);
    emit Finished();
}
