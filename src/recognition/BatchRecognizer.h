#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class CRecognitionPrompts;
class CRecognitionSession;
class CRecognizedTexts;
class QThread;

// What one batch command hands to its worker.
struct BatchJob {
    QStringList paths;   // the chosen pictures, in the strip's order
    int mode = 1;        // recognition mode for Start
    int codeMode = 1;    // see PictureFileRecognition::CodeModeForLanguage
    QString failureText; // string 61824 of the language module
};

// Recognises a batch of pictures on a worker thread of normal priority. The worker uses the
// session and writes the texts; while it runs, the user-interface thread only runs the modal
// wait dialog, so neither is locked. Progress and the end reach the user-interface thread as
// queued signals; the end also posts the recognition-done event to `app`.
class CBatchRecognizer : public QObject {
    Q_OBJECT
public:
    CBatchRecognizer(CRecognitionSession& session, CRecognizedTexts& texts,
                     CRecognitionPrompts& prompts, QObject* app, QObject* parent = nullptr);
    ~CBatchRecognizer() override;

    // Starts the worker; false while one is still running.
    bool Start(BatchJob job);
    // The worker while it runs (the document's ocrWorker), else null.
    bool IsRunning() const { return running.load(); }
    // Waits for the worker thread to end (at shut-down and in tests).
    void Wait();

signals:
    // Picture `number` (from 1) of `count` is being recognised.
    void Progress(int number, int count);
    // Every picture has its text; the wait dialog closes on this.
    void Finished();

private:
    void Run(const BatchJob& job);

    CRecognitionSession& session;
    CRecognizedTexts& texts;
    CRecognitionPrompts& prompts;
    QObject* app;
    QThread* worker = nullptr;
    std::atomic<bool> running{false};
};
