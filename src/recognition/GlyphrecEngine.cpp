/*
 * Hands each COcrEngine call straight to one glyphrec library function, with the arguments in the
 * same order and the library's return value passed back as it is. Nothing is checked, converted or
 * remembered on the way, so what a code means and which arguments are valid is settled by the
 * library and the caller. A handle filled in by StartOCR is what ties the later calls together,
 * until CloseOCR gets it back.
 */
#include "recognition/GlyphrecEngine.h"

#include "glyphrec.h"

// Built on the first call, which C++ makes thread-safe for a local static; callers get a reference
// and must not delete it.
CGlyphrecEngine& CGlyphrecEngine::Instance() {
    static CGlyphrecEngine engine; // stateless: the library holds the state behind each handle
    return engine;
}

// Takes the address of the caller's handle so that the library can fill it in; the other calls
// except CloseOCR take the handle itself.
int CGlyphrecEngine::StartOCR(GR_Engine** handle, const char* dataPath, const char* configPath,
                              int mode, int reserved) {
    return GR_StartOCR(handle, dataPath, configPath, mode, reserved);
}

int CGlyphrecEngine::AllocImage(GR_Engine* handle, GR_Image** image, int width, int height,
                                int maxValue) {
    return GR_allocImage(handle, image, width, height, maxValue);
}

int CGlyphrecEngine::EnableMultiLine(GR_Engine* handle, int enable) {
    return GR_EnableMultiLine(handle, enable);
}

int CGlyphrecEngine::EnableRotate(GR_Engine* handle, int enable) {
    return GR_EnableRotate(handle, enable);
}

int CGlyphrecEngine::SetImgType(GR_Engine* handle, int type) { return GR_SetImgType(handle, type); }

int CGlyphrecEngine::RemoveUnderLine(GR_Engine* handle, int enable) {
    return GR_RemoveUnderLine(handle, enable);
}

int CGlyphrecEngine::DoLineOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list,
                               char* buffer, int bufferSize) {
    return GR_DoLineOCR(handle, image, list, buffer, bufferSize);
}

int CGlyphrecEngine::DoImageOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list) {
    return GR_DoImageOCR(handle, image, list);
}

// `text` is writable and goes without a size, so the caller must see to the room behind it.
int CGlyphrecEngine::CodeConvert(GR_Engine* handle, char* text, int codeMode) {
    return GR_CodeConvert(handle, text, codeMode);
}

int CGlyphrecEngine::GetLastErr(GR_Engine* handle, char* buffer, int bufferSize) {
    return GR_GetLastErr(handle, buffer, bufferSize);
}

// The list goes by value, unlike the image in FreeImage, so the caller's pointer still holds the
// old address afterwards and must not be used again.
int CGlyphrecEngine::FreeBField(GR_Engine* handle, GR_ResultNode* list, int reserved) {
    return GR_freeBField(handle, list, reserved);
}

int CGlyphrecEngine::FreeImage(GR_Engine* handle, GR_Image** image) {
    return GR_freeImage(handle, image);
}

int CGlyphrecEngine::CloseOCR(GR_Engine** handle) { return GR_CloseOCR(handle); }

int CGlyphrecEngine::SetTextEncoding(GR_Engine* handle, int encoding) {
    return GR_extSetTextEncoding(handle, encoding);
}

int CGlyphrecEngine::DoImageOCRQueue(GR_Engine* handle, const GR_ImageQueue* queue) {
    return GR_extDoImageOCRQueue(handle, queue);
}

int CGlyphrecEngine::GetParallelism(GR_Engine* handle) { return GR_extGetParallelism(handle); }

int CGlyphrecEngine::SetUILanguage(GR_Engine* handle, const char* languageCode) {
    return GR_extSetUILanguage(handle, languageCode);
}

int CGlyphrecEngine::SetLanguages(GR_Engine* handle, const char* languages) {
    return GR_extSetLanguages(handle, languages);
}

int CGlyphrecEngine::GetLanguages(GR_Engine* handle, char* buffer, int bufferSize) {
    return GR_extGetLanguages(handle, buffer, bufferSize);
}

// Sets neither output itself, where the base class's version gives null and 0.
int CGlyphrecEngine::GetWords(GR_Engine* handle, int imageIndex, GR_Word** words, int* count) {
    return GR_extGetWords(handle, imageIndex, words, count);
}

int CGlyphrecEngine::FreeWords(GR_Engine* handle, GR_Word* words, int count) {
    return GR_extFreeWords(handle, words, count);
}
