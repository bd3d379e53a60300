#include "recognition/PictureFileRecognition.h"

#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/GreyConversion.h"
#include "glyphrec.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <future>
#include <map>
#include <system_error>
#include <utility>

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

// A decoded file, turned grey as the engine reads it, or why it could not be decoded.
struct DecodedFile {
    bool decoded = false;
    CPictureBuffer picture;
    PictureWords described;
    QString reason;
    int code = 0;
};

DecodedFile DecodeForEngine(const QString& path) {
    DecodedFile file;
    file.decoded = Decode(path, file.picture, file.reason, file.code);
    if (!file.decoded)
        return file;
    file.described = DescribePicture(path, file.picture);
    // As the session would before it hands the picture over; should this fail, the session
    // tries again and says why.
    if (file.picture.Bpp() > 8 || (file.picture.Bpp() == 8 && !file.picture.IsGrey8()))
        PictureOps::ConvertToGrey(file.picture);
    return file;
}

// Decodes the files of a batch ahead of the engine asking for them, `depth` at a time, each
// on a thread of its own; Take waits for the one asked for. Whatever is still being decoded
// when the batch ends is waited for, so no thread outlives it.
class CDecodeAhead {
public:
    explicit CDecodeAhead(const QStringList& files) : paths(files) {}
    void SetDepth(int files) { depth = std::max(1, files); }

    DecodedFile Take(int index) {
        for (int i = index; i < std::min<int>(index + depth, int(paths.size())); ++i)
            Launch(i);
        auto it = pending.find(index);
        if (it == pending.end())
            return DecodeForEngine(paths.at(index));
        std::future<DecodedFile> file = std::move(it->second);
        pending.erase(it);
        return file.get(); // what the decoding threw is thrown here, on the batch's thread
    }

private:
    void Launch(int index) {
        if (index <= launched)
            return;
        launched = index;
        const QString path = paths.at(index);
        try {
            pending.emplace(index, std::async(std::launch::async, [path] { return DecodeForEngine(path); }));
        } catch (const std::system_error&) {
            // No thread to be had: decoded when it is asked for.
            pending.emplace(index, std::async(std::launch::deferred, [path] { return DecodeForEngine(path); }));
        }
    }

    const QStringList& paths;
    int depth = 1;
    int launched = -1;
    std::map<int, std::future<DecodedFile>> pending;
};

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
    CDecodeAhead ahead(paths);
    auto decode = [&](int index, CPictureBuffer& picture) {
        current = index;
        if (calls.taken)
            calls.taken(index);
        DecodedFile file = ahead.Take(index);
        if (!file.decoded) {
            Result result;
            result.text = FailureText(failureText, file.reason, file.code);
            calls.done(index, std::move(result));
            return false;
        }
        picture = std::move(file.picture);
        described[index] = std::move(file.described);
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
        // Decoding a photograph takes about as long as a helper needs to take it over; the
        // files are decoded on threads of their own, as many ahead as helpers read at once, so
        // that no helper waits for the one before it to get its picture.
        ahead.SetDepth(session.Parallelism());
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
