/*
 * Runs one area recognition and reduces its outcomes to a bool and a prompt: success keeps the
 * text, while an ordinary failure and an exception both clear it and go to different prompts.
 */
#include "recognition/AreaRecognition.h"

#include "document/picture/PictureBuffer.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

bool RecognizeSelectedArea(CRecognitionSession& session, const CPictureBuffer& currentPicture,
                           const RecognitionArea& area, int ocrMode, const QString& failureText,
                           const QString& documentPath, CRecognitionPrompts& prompts, QString& text) {
    text.clear();
    bool recognised = false;
    try {
        // A failed start leaves `recognised` false and so ends in the same prompt as a failed
        // recognition.
        if (session.Start(ocrMode)) {
            CPictureBuffer copy = currentPicture; // the session may turn it grey
            recognised = session.RecognizeArea(copy, area, text);
        }
    } catch (...) {
        text.clear();
        prompts.EngineFault(documentPath + RecognitionTexts::EngineFaultSuffix());
        return false;
    }
    if (recognised)
        return true;
    // Drops anything a failed call left behind, so false comes with an empty text.
    text.clear();
    prompts.RecognitionFailed(failureText);
    return false;
}
