#pragma once

// The calls of the recognition engine, as a class so that the session can be run against a
// stand-in engine in tests (failures with chosen codes, faults, the exact image handed over).
// Only the engine's record types leak through, and only as opaque declarations.
struct GR_Engine;
struct GR_Image;
struct GR_ImageQueue;
struct GR_ResultNode;
struct GR_Word;

class COcrEngine {
public:
    virtual ~COcrEngine() = default;

    virtual int StartOCR(GR_Engine** handle, const char* dataPath, const char* configPath,
                         int mode, int reserved) = 0;
    virtual int AllocImage(GR_Engine* handle, GR_Image** image, int width, int height,
                           int maxValue) = 0;
    virtual int EnableMultiLine(GR_Engine* handle, int enable) = 0;
    virtual int EnableRotate(GR_Engine* handle, int enable) = 0;
    virtual int SetImgType(GR_Engine* handle, int type) = 0;
    virtual int RemoveUnderLine(GR_Engine* handle, int enable) = 0;
    virtual int DoLineOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list, char* buffer,
                          int bufferSize) = 0;
    virtual int DoImageOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list) = 0;
    virtual int CodeConvert(GR_Engine* handle, char* text, int codeMode) = 0;
    virtual int GetLastErr(GR_Engine* handle, char* buffer, int bufferSize) = 0;
    virtual int FreeBField(GR_Engine* handle, GR_ResultNode* list, int reserved) = 0;
    virtual int FreeImage(GR_Engine* handle, GR_Image** image) = 0;
    virtual int CloseOCR(GR_Engine** handle) = 0;
    // Which documents' languages to read, by the user-interface language code ("en", "ger").
    virtual int SetUILanguage(GR_Engine* handle, const char* languageCode) = 0;
    // The documents' own languages ("deu+eng"), read in place of the user-interface
    // language's; "" goes back to those. Non-zero when the engine took them.
    virtual int SetLanguages(GR_Engine* /*handle*/, const char* /*languages*/) { return 0; }
    // The languages the documents are read in now, joined by '+'; its length, 0 when unknown.
    virtual int GetLanguages(GR_Engine* /*handle*/, char* buffer, int bufferSize) {
        if (buffer && bufferSize > 0)
            buffer[0] = '\0';
        return 0;
    }
    // Asks for result texts in UTF-8 (encoding 1) instead of the code mode's code page;
    // non-zero when the engine took it.
    virtual int SetTextEncoding(GR_Engine* handle, int encoding) = 0;
    // Recognises whole images asked for one at a time, each when a helper is free, with their
    // results handed back as they finish (GR_ImageQueue); returns how many were recognised.
    virtual int DoImageOCRQueue(GR_Engine* handle, const GR_ImageQueue* queue) = 0;
    // How many images DoImageOCRQueue recognises at the same time.
    virtual int GetParallelism(GR_Engine* handle) = 0;
    // The words of image `imageIndex` of the last recognition (0 for a single one) with their
    // boxes; released with FreeWords. An engine without words gives none.
    virtual int GetWords(GR_Engine* /*handle*/, int /*imageIndex*/, GR_Word** words, int* count) {
        *words = nullptr;
        *count = 0;
        return 0;
    }
    virtual int FreeWords(GR_Engine* /*handle*/, GR_Word* /*words*/, int /*count*/) { return 1; }
};
