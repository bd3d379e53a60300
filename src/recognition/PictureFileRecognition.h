#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>
#include <QStringList>

#include <vector>

class CRecognitionSession;

// One picture of a recognition batch: decode the file, start the engine, recognise the whole
// picture and turn any failure into the text that is stored for the picture.
namespace PictureFileRecognition {

struct Result {
    QString text;           // never empty unless the engine faulted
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

// Recognises several picture files at the same time with one start of the engine; one result
// per path, in their order, each as RecognizeFile gives it. An engine fault marks every
// result, with the first path in the notice.
std::vector<Result> RecognizeFiles(CRecognitionSession& session, const QStringList& paths, int mode,
                                   int codeMode, const QString& failureText);

} // namespace PictureFileRecognition
