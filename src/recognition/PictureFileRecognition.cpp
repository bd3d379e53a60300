/*
 * Takes picture files through decoding, engine start and recognition, and turns every outcome into
 * a Result. A single file goes through Recognize, which leaves its failure reason in the session
 * for RecognizeFile to read back. A group is decoded first and handed to the engine in one batch,
 * with an index list leading each outcome back to its path. Exceptions end in results marked as
 * engine faults, and other failures become stored text through FailureText.
 */
#include "recognition/PictureFileRecognition.h"

#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"
#include "glyphrec.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

#include <QFileInfo>

#include <exception>

namespace PictureFileRecognition {

int CodeModeForLanguage(int languageIndex) { return languageIndex == 3 ? 2 : 1; }

QString FailureText(const QString& failureText, const QString& errorText, int code) {
    if (code == 0)
        return failureText;
    // With "Failed", "no memory" and 5 this gives three lines, the last being "Error code: 5".
    return QStringLiteral("%1\r\nOcr error infomation: %2\r\nError code: %3").arg(failureText, errorText).arg(code);
}

namespace {

// Decodes a picture file; false with the reason and its code.
bool Decode(const QString& path, CPictureBuffer& picture, QString& reason, int& code) {
    // The lower-cased path serves only to find the type, so "A.JPG" counts as "a.jpg"; loading
    // uses the path as given.
    const int type = typeFromExtension(path.toLower());
    // PDF is a known type but is turned away here, before Load is tried.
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
    // Taken before the engine runs, so a file changed during recognition can be told from the one
    // that was read.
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
        // Decoding doesn't involve the session, so its reason is put there; RecognizeFile then
        // reads every failure through LastError.
        session.SetFailure(reason, code);
        return false;
    }
    words = DescribePicture(path, picture);
    // The order matters: recognition is tried only after a successful start, and either failure
    // leaves its reason in the session.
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
    if (!recognised) {
        // Recognize may have filled in the file's description before it failed; a failed result
        // must not carry it.
        result.words = PictureWords{};
        QString errorText;
        int code = 0;
        session.LastError(errorText, code);
        result.text = FailureText(failureText, errorText, code);
    }
    // Also covers a successful recognition that found no text.
    if (result.text.isEmpty())
        result.text = failureText;
    return result;
}

std::vector<Result> RecognizeFiles(CRecognitionSession& session, const QStringList& paths, int mode,
                                   int codeMode, const QString& failureText) {
    // Sized at once so that results[i] belongs to paths[i] whatever happens to the other files.
    std::vector<Result> results(static_cast<std::size_t>(paths.size()));
    if (paths.size() == 1) {
        results[0] = RecognizeFile(session, paths.first(), mode, codeMode, failureText);
        return results;
    }
    session.SetCodeMode(codeMode);
    try {
        // Must keep its size from here on: `decoded` holds pointers into it, and growing the
        // vector would leave them dangling.
        std::vector<CPictureBuffer> pictures(results.size());
        std::vector<CPictureBuffer*> decoded;
        // Position in the batch to position in `paths`: if the second of three files can't be
        // decoded this holds 0 and 2, and outcome 1 goes to results[2].
        std::vector<std::size_t> decodedIndex;
        for (std::size_t i = 0; i < results.size(); ++i) {
            QString reason;
            int code = 0;
            if (Decode(paths.at(static_cast<qsizetype>(i)), pictures[i], reason, code)) {
                results[i].words = DescribePicture(paths.at(static_cast<qsizetype>(i)), pictures[i]);
                decoded.push_back(&pictures[i]);
                decodedIndex.push_back(i);
            } else {
                // One unreadable file gets its own failure text and the others still go to the
                // engine.
                results[i].text = FailureText(failureText, reason, code);
            }
        }
        // When no file could be decoded the engine isn't started at all.
        if (!decoded.empty()) {
            if (!session.Start(mode)) {
                QString errorText;
                int code = 0;
                session.LastError(errorText, code);
                // One failed start is the reason for all decoded pictures; the undecoded ones keep
                // the reason they already have.
                for (std::size_t i : decodedIndex)
                    results[i].text = FailureText(failureText, errorText, code);
            } else {
                auto outcomes = session.RecognizeWholeBatch(decoded);
                for (std::size_t k = 0; k < outcomes.size(); ++k) {
                    Result& result = results[decodedIndex[k]];
                    if (outcomes[k].recognised) {
                        result.text = outcomes[k].text;
                        result.words.recognizedText = outcomes[k].text;
                        result.words.words = std::move(outcomes[k].words);
                    } else {
                        result.text = FailureText(failureText, outcomes[k].errorText, outcomes[k].errorCode);
                    }
                }
            }
        }
    } catch (...) {
        // As for one picture: this process's state can no longer be trusted.
        for (Result& result : results) {
            // Overwrites results that were already complete, since the caller stops at the first
            // marked one.
            result.engineFault = true;
            result.faultMessage = paths.first() + RecognitionTexts::EngineFaultSuffix();
            result.text.clear();
        }
        return results;
    }
    for (Result& result : results)
        if (result.text.isEmpty())
            result.text = failureText;
    return results;
}

} // namespace PictureFileRecognition
