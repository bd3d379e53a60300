#pragma once

#include "recognition/RecognitionArea.h"

#include <QString>

class CPictureBuffer;
class CRecognitionPrompts;
class CRecognitionSession;

// Recognition of the area the user selected on the shown picture, on the user-interface
// thread. The engine is started in `ocrMode`; the picture is copied, never changed. A failed
// recognition tells the user (`failureText`, string 61824) and leaves `text` empty; a fault
// in this process is handed to the prompts with the document's path.
bool RecognizeSelectedArea(CRecognitionSession& session, const CPictureBuffer& currentPicture,
                           const RecognitionArea& area, int ocrMode, const QString& failureText,
                           const QString& documentPath, CRecognitionPrompts& prompts,
                           QString& text);
