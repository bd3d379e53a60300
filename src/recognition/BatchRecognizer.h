#pragma once

#include "base/BackgroundJob.h"
#include "recognition/PictureFileRecognition.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CRecognitionPrompts;
class CRecognitionSession;
class CRecognizedTexts;

// What one batch command hands to its worker.
struct BatchJob {
    QStringList paths;   // the chosen pictures, in the strip's order
    int mode = 1;        // recognition mode for Start
    int codeMode = 1;    // see PictureFileRecognition::CodeModeForLanguage
    QString failureText; // string 61824 of the language module
};

// Recognises a batch of pictures on a worker thread of normal priority; the engine hands the
// pictures to its helpers one at a time, so a slow one holds up only its own helper. The
// worker uses only the session. Every picture's text, the progress and the end come back to
// the thread that owns this object (the user-interface thread) as queued calls, and only there
// are the texts stored: nothing else that reads them, the commands' update rules included,
// ever races the worker. The end also posts the recognition-done event to `app`. A fault of
// the worker outside the engine ends the batch as usual, with the texts read so far, after
// the user has been told.
class CBatchRecognizer : public QObject {
    Q_OBJECT
public:
    CBatchRecognizer(CRecognitionSession& session, CRecognizedTexts& texts,
                     CRecognitionPrompts& prompts, QObject* app, QObject* parent = nullptr);
    ~CBatchRecognizer() override;

    // Starts the worker; false while a batch is still running.
    bool Start(BatchJob job);
    // Stops the running batch: pictures being read are given up, no further one is begun;
    // the texts read so far stay and the batch ends as usual (Finished, the done event).
    void Cancel();
    // From Start until the end has been delivered (the document's ocrWorker is set).
    bool IsRunning() const { return running; }
    // How many batches have ended: who comes to wait after the end still sees it.
    int EndCount() const { return ends; }
    // Waits for the worker thread to end and delivers what it left (without an event loop:
    // tests, and the document when there are no widgets).
    void Wait();

signals:
    // Picture `number` (from 1) of `count` is being recognised: number - 1 pictures have
    // finished, in whatever order. Raised when the batch begins and as each picture but the
    // last finishes.
    void Progress(int number, int count);
    // Every picture has its text; the wait dialog closes on this.
    void Finished();

private:
    void Run(const BatchJob& job, CJobControl& control);
    // On the owning thread.
    void Store(const QString& path, PictureFileRecognition::Result result);
    void Conclude();

    CRecognitionSession& session;
    CRecognizedTexts& texts;
    CRecognitionPrompts& prompts;
    QObject* app;
    bool running = false;
    int ends = 0;
    // Of the running batch, delivered by its worker.
    bool fault = false;
    QString faultMessage;
    QString failureText;
    // Last, so that it stops and joins its worker before anything the worker uses goes.
    CBackgroundJob worker;
};
