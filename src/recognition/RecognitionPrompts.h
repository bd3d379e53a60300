#pragma once

#include <QString>

// What the recognition workflow tells the user. The program shows message boxes; tests record.
class CRecognitionPrompts {
public:
    virtual ~CRecognitionPrompts() = default;

    // A fault inside the program's own process while the engine ran: the user is told and the
    // process ends with exit code -1. May be called from the batch worker thread; the caller
    // stops its work after this call.
    virtual void EngineFault(const QString& message) = 0;
    // Area recognition failed: `text` in a box captioned "occur error" with the information
    // icon. Called on the user-interface thread.
    virtual void RecognitionFailed(const QString& text) = 0;
};

namespace RecognitionTexts {
// The text following the picture's path when the engine faults.
inline QString EngineFaultSuffix() {
    return QStringLiteral("\r\nThe breakdown of OCR engine! Click ok button to exit process!");
}
inline QString FailureCaption() { return QStringLiteral("occur error"); }
// String 61824 of the language module: the failure text of recognition.
constexpr int kFailureStringId = 61824;
} // namespace RecognitionTexts
