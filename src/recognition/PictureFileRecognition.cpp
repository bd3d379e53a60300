#include "recognition/PictureFileRecognition.h"

#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"
#include "glyphrec.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

#include <QFileInfo>

#include <exception>
#include <map>

namespace PictureFileRecognition {

int CodeModeForLanguage(int languageIndex) { return languageIndex == 3 ? 2 : 1; }

QString FailureText(const QString& failureText, const QString& errorText, int code) {
    if (code == 0)
        return failureText;
    return QStringLiteral("%1\r\nOcr error infomation: %2\r\nError code: %3").arg(failureText, errorText).arg(code);
}

namespace {

// Decodes a picture file; false with the reason and its code.
bool Decode(const QString& path, CPictureBuffer& picture, QString& reason, int& code) {
    const int type = typeFromExtension(path.toLower());
    if (type == kTypeNone || type == kTypePdf) {
        reason = QStringLiteral("\"%1\" is not a picture file that can be recognised.").arg(path);
        code = GR_ERR_ARGUMENT;
        return false;
    }
    if (!picture.Load(path, type)) {
        reason = QStringLiteral("\"%1\" could not be read: %2").arg(path, picture.LastError());
        code = GR_ERR_IMAGE;
        return false;
    }
    return true;
}

// The picture's file and size as they were when it was decoded for recognition.
PictureWords DescribePicture(const QString& path, const CPictureBuffer& picture) {
    PictureWords words;
    const QFileInfo file(path);
    words.fileModified = file.lastModified();
    words.fileSize = file.size();
    words.pictureSize = QSize(picture.Width(), picture.Height());
    return words;
}

// Decodes and recognises; false with the reason left in the session.
bool Recognize(CRecognitionSession& session, const QString& path, int mode, QString& text, PictureWords& words) {
    CPictureBuffer picture;
    QString reason;
    int code = 0;
    if (!Decode(path, picture, reason, code)) {
        session.SetFailure(reason, code);
        return false;
    }
    words = DescribePicture(path, picture);
    if (!session.Start(mode) || !session.RecognizeWhole(picture))
        return false;
    text = session.AssembleText();
    words.recognizedText = text;
    words.words = session.Words();
    return true;
}

} // namespace

Result RecognizeFile(CRecognitionSession& session, const QString& path, int mode, int codeMode,
                     const QString& failureText) {
    Result result;
    session.SetCodeMode(codeMode);
    bool recognised = false;
    try {
        recognised = Recognize(session, path, mode, result.text, result.words);
    } catch (...) {
        // The helper process's crashes come back as failed calls; an exception here is a fault
        // in this process, and its state can no longer be trusted.
        result.engineFault = true;
        result.faultMessage = path + RecognitionTexts::EngineFaultSuffix();
        result.text.clear();
        return result;
    }
    result.recognised = recognised;
    if (!recognised) {
        result.words = PictureWords{};
        QString errorText;
        int code = 0;
        session.LastError(errorText, code);
        result.text = FailureText(failureText, errorText, code);
    }
    if (result.text.isEmpty())
        result.text = failureText;
    return result;
}

bool RecognizeFileQueue(CRecognitionSession& session, const QStringList& paths, int mode, int codeMode,
                        const QString& failureText, const FileQueueCalls& calls, QString& faultMessage) {
    const int count = static_cast<int>(paths.size());
    int current = 0;
    std::map<int, PictureWords> described; // of the files handed to the engine
    auto decode = [&](int index, CPictureBuffer& picture) {
        current = index;
        if (calls.taken)
            calls.taken(index);
        QString reason;
        int code = 0;
        const QString& path = paths.at(index);
        if (!Decode(path, picture, reason, code)) {
            Result result;
            result.text = FailureText(failureText, reason, code);
            calls.done(index, std::move(result));
            return false;
        }
        described[index] = DescribePicture(path, picture);
        return true;
    };
    session.SetCodeMode(codeMode);
    try {
        if (!session.Start(mode)) {
            QString errorText;
            int code = 0;
            session.LastError(errorText, code);
            for (int i = 0; i < count && !(calls.cancelled && calls.cancelled()); ++i) {
                CPictureBuffer picture;
                if (!decode(i, picture))
                    continue;
                Result result;
                result.text = FailureText(failureText, errorText, code);
                calls.done(i, std::move(result));
            }
            return true;
        }
        session.RecognizeWholeQueue(
            count, decode,
            [&](int index, CRecognitionSession::WholeOutcome outcome) {
                Result result;
                result.words = std::move(described[index]);
                described.erase(index);
                if (outcome.errorCode == GR_ERR_CANCELLED)
                    return; // given up unread: nothing to keep
                result.recognised = outcome.recognised;
                if (outcome.recognised) {
                    result.text = outcome.text;
                    result.words.recognizedText = outcome.text;
                    result.words.words = std::move(outcome.words);
                } else {
                    result.words = PictureWords{};
                    result.text = FailureText(failureText, outcome.errorText, outcome.errorCode);
                }
                if (result.text.isEmpty())
                    result.text = failureText;
                calls.done(index, std::move(result));
            },
            calls.cancelled);
    } catch (...) {
        // As for one picture: this process's state can no longer be trusted.
        faultMessage = paths.value(current) + RecognitionTexts::EngineFaultSuffix();
        return false;
    }
    return true;
}

} // namespace PictureFileRecognition
