/*
 * Binds the abstract COcrEngine interface to the real library, so code written against the
 * interface can run on this class or on another engine. The class has no data members; the state
 * of a recognition is reached through the handle passed to each call. Only OcrEngine.h is needed
 * here, as the record types appear just as pointers.
 */
#pragma once

#include "recognition/OcrEngine.h"

// The engine the program links: the glyphrec library.
class CGlyphrecEngine : public COcrEngine {
public:
    // One instance serves every session; the library keeps no per-caller state here.
    static CGlyphrecEngine& Instance();

    // A new pure virtual call in COcrEngine needs an override here too, or this class turns
    // abstract and Instance no longer compiles.
    int StartOCR(GR_Engine** handle, const char* dataPath, const char* configPath, int mode,
                 int reserved) override;
    int AllocImage(GR_Engine* handle, GR_Image** image, int width, int height,
                   int maxValue) override;
    int EnableMultiLine(GR_Engine* handle, int enable) override;
    int EnableRotate(GR_Engine* handle, int enable) override;
    int SetImgType(GR_Engine* handle, int type) override;
    int RemoveUnderLine(GR_Engine* handle, int enable) override;
    int DoLineOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list, char* buffer,
                  int bufferSize) override;
    int DoImageOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list) override;
    int CodeConvert(GR_Engine* handle, char* text, int codeMode) override;
    int GetLastErr(GR_Engine* handle, char* buffer, int bufferSize) override;
    int FreeBField(GR_Engine* handle, GR_ResultNode* list, int reserved) override;
    int FreeImage(GR_Engine* handle, GR_Image** image) override;
    int CloseOCR(GR_Engine** handle) override;
    int SetUILanguage(GR_Engine* handle, const char* languageCode) override;
    // This one, GetLanguages, GetWords and FreeWords have default bodies in COcrEngine: without
    // the override the program would still build, but SetLanguages would return 0, meaning not
    // taken.
    int SetLanguages(GR_Engine* handle, const char* languages) override;
    int GetLanguages(GR_Engine* handle, char* buffer, int bufferSize) override;
    int SetTextEncoding(GR_Engine* handle, int encoding) override;
    int DoImageOCRQueue(GR_Engine* handle, const GR_ImageQueue* queue) override;
    int GetParallelism(GR_Engine* handle) override;
    int GetWords(GR_Engine* handle, int imageIndex, GR_Word** words, int* count) override;
    int FreeWords(GR_Engine* handle, GR_Word* words, int count) override;
};
