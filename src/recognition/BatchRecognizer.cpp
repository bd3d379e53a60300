#include "recognition/BatchRecognizer.h"

#include "recognition/PictureFileRecognition.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "shell/AppEvents.h"

#include <QThread>

#include <algorithm>
#include <vector>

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
    // The engine says how many pictures it recognises at once (one per core at most); the
    // pictures go to it in groups of that many, and their texts are stored in the chosen order.
    int parallelism = 1;
    if (count > 1 && session.Start(job.mode))
        parallelism = session.Parallelism();
    for (int first = 0; first < count;) {
        const int size = std::min(parallelism, count - first);
        const QStringList group = job.paths.mid(first, size);
        for (int i = first; i < first + size; ++i)
            emit Progress(i + 1, count);
        std::vector<PictureFileRecognition::Result> results =
            PictureFileRecognition::RecognizeFiles(session, group, job.mode, job.codeMode, job.failureText);
        for (std::size_t k = 0; k < results.size(); ++k) {
            if (results[k].engineFault) {
                // The process ends once the user has read the notice; nothing more is recognised.
                running.store(false);
                prompts.EngineFault(results[k].faultMessage);
                return;
            }
        }
        for (std::size_t k = 0; k < results.size(); ++k) {
            const QString& path = group.at(static_cast<qsizetype>(k));
            texts.Set(path, results[k].text);
            if (!results[k].words.words.empty())
                texts.SetWords(path, std::move(results[k].words));
        }
        first += size;
    }
    if (app)
        PostRecognitionDone(app);
    running.store(false);
    emit Finished();
}
