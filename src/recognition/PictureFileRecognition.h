#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CRecognitionSession;

// One picture of a recognition batch: decode the file, start the engine, recognise the whole
// picture and turn any failure into the text that is stored for the picture.
namespace PictureFileRecognition {

struct Result {
    QString text;           // never empty unless the engine faulted
    bool recognised = false; // the engine read the picture; false: `text` says why not
    PictureWords words;     // of a successful recognition; no words otherwise
    bool engineFault = false;
    QString faultMessage;   // the path and the fault notice, for the user
};

// Code mode of the session for the user-interface language: 2 (Big5) for traditional
// Chinese, index 3, else 1.
int CodeModeForLanguage(int languageIndex);

// The stored text of a failed recognition: with a non-zero code the failure text, the
// engine's message and the code; with code 0 the failure text alone.
QString FailureText(const QString& failureText, const QString& errorText, int code);

// Recognises the picture file at `path` with the session in `mode`. `failureText` is the
// language module's failure text (string 61824); it also stands in for an empty result.
Result RecognizeFile(CRecognitionSession& session, const QString& path, int mode, int codeMode,
                     const QString& failureText);

// What a batch over several picture files reports as it goes, on the calling thread.
struct FileQueueCalls {
    std::function<void(int index)> taken;               // file `index` is being taken up
    std::function<void(int index, Result result)> done; // its result, as RecognizeFile gives it
    std::function<bool()> cancelled;                    // may be empty
};

// Recognises the picture files with one start of the engine, each handed to the next helper
// that is free, and reports every file's result as soon as it is read, in the order they
// finish. Once `cancelled` says so, no further file is taken up, and files being read when it
// did get no result. False on a fault in this process: `faultMessage` then names the file
// being taken up with the fault notice, and nothing more is reported.
bool RecognizeFileQueue(CRecognitionSession& session, const QStringList& paths, int mode, int codeMode,
                        const QString& failureText, const FileQueueCalls& calls, QString& faultMessage);

} // namespace PictureFileRecognition
