#include "recognition/PictureFileRecognition.h"

#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"
#include "glyphrec.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

#include <exception>

namespace PictureFileRecognition {

int CodeModeForLanguage(int languageIndex) { return languageIndex == 3 ? 2 : 1; }

QString FailureText(const QString& failureText, const QString& errorText, int code) {
    if (code == 0)
        return failureText;
    return QStringLiteral("%1\r\nOcr error infomation: %2\r\nError code: %3").arg(failureText, errorText).arg(code);
}

namespace {

// Decodes and recognises; false with the reason left in the session.
bool Recognize(CRecognitionSession& session, const QString& path, int mode, QString& text) {
    const int type = typeFromExtension(path.toLower());
    if (type == kTypeNone || type == kTypePdf) {
        session.SetFailure(QStringLiteral("\"%1\" is not a picture file that can be recognised.").arg(path),
                           GR_ERR_ARGUMENT);
        return false;
    }
    CPictureBuffer picture;
    if (!picture.Load(path, type)) {
        session.SetFailure(QStringLiteral("\"%1\" could not be read: %2").arg(path, picture.LastError()),
                           GR_ERR_IMAGE);
        return false;
    }
    if (!session.Start(mode) || !session.RecognizeWhole(picture))
        return false;
    text = session.AssembleText();
    return true;
}

} // namespace

Result RecognizeFile(CRecognitionSession& session, const QString& path, int mode, int codeMode,
                     const QString& failureText) {
    Result result;
    session.SetCodeMode(codeMode);
    bool recognised = false;
    try {
        recognised = Recognize(session, path, mode, result.text);
    } catch (...) {
        // The helper process's crashes come back as failed calls; an exception here is a fault
        // in this process, and its state can no longer be trusted.
        result.engineFault = true;
        result.faultMessage = path + RecognitionTexts::EngineFaultSuffix();
        result.text.clear();
        return result;
    }
    if (!recognised) {
        QString errorText;
        int code = 0;
        session.LastError(errorText, code);
        result.text = FailureText(failureText, errorText, code);
    }
    if (result.text.isEmpty())
        result.text = failureText;
    return result;
}

} // namespace PictureFileRecognition
