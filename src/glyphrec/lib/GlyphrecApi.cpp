// The exported calls: argument checks and hand-over to CEngine. No C++ exception may leave
// them, so each body is guarded.
#include "../glyphrec.h"
#include "CodePage.h"
#include "Engine.h"
#include "ResultList.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

using glyphrec::CEngine;

namespace {

constexpr int kMaxSide = 32767; // the image record holds 16-bit sizes

// Runs body and turns any exception into 0, the value these calls also return for failure. The
// engine's last error is not set here, so after an exception it stays as the body left it.
template <typename F>
int Guarded(GR_HANDLE handle, F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        (void)handle;
        return 0;
    } catch (...) {
        return 0;
    }
}

// Accepts a half-built record too: GR_allocImage zeroes the record first, and std::free ignores
// null pointers.
void FreeImage(GR_Image* image)
{
    if (!image)
        return;
    std::free(image->pixels);
    std::free(image->rows);
    std::free(image);
}

} // namespace

extern "C" {

// When the start fails, the result is 0 but *handle is set, and the caller still owns that engine
// and has to release it with GR_CloseOCR. *handle is null after a 0 only if the engine could not
// be allocated.
int GR_StartOCR(GR_HANDLE* handle, const char* dataPath, const char* configPath, int mode,
                int /*reserved*/)
{
    if (!handle)
        return 0;
    *handle = nullptr;
    auto* engine = new (std::nothrow) GR_Engine;
    if (!engine)
        return 0;
    *handle = engine; // also when the start fails: GR_GetLastErr then explains why
    return Guarded(engine, [&] { return engine->engine.Start(dataPath, configPath, mode) ? 1 : 0; });
}

// The pixels are one block without padding between rows, and rows holds a pointer to the start of
// each: at width 100, row 2 begins at byte 200. The caller releases the image with GR_freeImage.
int GR_allocImage(GR_HANDLE /*handle*/, GR_Image** image, int width, int height, int maxValue)
{
    if (!image)
        return 0;
    *image = nullptr;
    // The limit keeps the int16_t casts below from changing a size, and keeps the number of pixels
    // within size_t.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    // Zeroed, so that FreeImage finds null pointers if one of the two allocations below fails.
    auto* record = static_cast<GR_Image*>(std::calloc(1, sizeof(GR_Image)));
    if (!record)
        return 0;
    record->rows = static_cast<unsigned char**>(std::calloc(size_t(height), sizeof(unsigned char*)));
    record->pixels = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height)));
    if (!record->rows || !record->pixels) {
        FreeImage(record);
        return 0;
    }
    // The page starts out white, with the largest pixel value as white: 1 stays 1, while 0 or 300
    // becomes 255.
    const int white = maxValue > 0 && maxValue <= 255 ? maxValue : 255;
    std::memset(record->pixels, white, size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        record->rows[y] = record->pixels + size_t(y) * size_t(width);
    record->width = static_cast<int16_t>(width);
    record->height = static_cast<int16_t>(height);
    record->maxValue = white;
    record->left = 0;
    record->top = 0;
    // The right and bottom edges are inclusive: a width of 100 gives right = 99.
    record->right = static_cast<int16_t>(width - 1);
    record->bottom = static_cast<int16_t>(height - 1);
    *image = record;
    return 1;
}

int GR_EnableMultiLine(GR_HANDLE handle, int enable)
{
    if (!handle)
        return 0;
    // This setter and the three after it only store a value in the engine, which cannot throw, so
    // they go without Guarded. Any non-zero enable counts as true.
    handle->engine.SetMultiLine(enable != 0);
    return 1;
}

int GR_EnableRotate(GR_HANDLE handle, int enable)
{
    if (!handle)
        return 0;
    handle->engine.SetRotate(enable != 0);
    return 1;
}

int GR_SetImgType(GR_HANDLE handle, int type)
{
    if (!handle)
        return 0;
    handle->engine.SetImageType(type);
    return 1;
}

int GR_RemoveUnderLine(GR_HANDLE handle, int enable)
{
    if (!handle)
        return 0;
    handle->engine.SetRemoveUnderline(enable != 0);
    return 1;
}

int GR_DoLineOCR(GR_HANDLE handle, GR_Image* image, GR_ResultNode** list, char* buffer,
                 int bufferSize)
{
    // Cleared before the handle is checked, so the caller has a null list instead of a stale
    // pointer after an early return.
    if (list)
        *list = nullptr;
    if (!handle)
        return 0;
    return Guarded(handle, [&] {
        return handle->engine.RecognizeLines(image, list, buffer, bufferSize) ? 1 : 0;
    });
}

int GR_DoImageOCR(GR_HANDLE handle, GR_Image* image, GR_ResultNode** list)
{
    if (list)
        *list = nullptr;
    if (!handle)
        return 0;
    return Guarded(handle, [&] { return handle->engine.RecognizeImage(image, list) ? 1 : 0; });
}

// Works without a handle as well, in which case the text is always passed to ConvertInPlace. With
// UTF-8 results the text is left as it is, and only the arguments decide the result.
int GR_CodeConvert(GR_HANDLE handle, char* text, int codeMode)
{
    return Guarded(handle, [&] {
        // UTF-8 results hold every character of both code modes already.
        if (handle && handle->engine.Utf8Text())
            return text && (codeMode == 1 || codeMode == 2) ? 1 : 0;
        return glyphrec::ConvertInPlace(text, codeMode) ? 1 : 0;
    });
}

int GR_GetLastErr(GR_HANDLE handle, char* buffer, int bufferSize)
{
    if (!handle) {
        if (buffer && bufferSize > 0) {
            // std::strncpy adds no terminator when the text fills the space, so the next line sets
            // one: a buffer of 10 receives "The recog" and the zero.
            std::strncpy(buffer, "The recognition engine is not started.", size_t(bufferSize - 1));
            buffer[bufferSize - 1] = '\0';
        }
        // Unlike most calls here, this one returns an error code instead of 1 or 0.
        return GR_ERR_NOT_STARTED;
    }
    return handle->engine.LastError(buffer, bufferSize);
}

int GR_freeBField(GR_HANDLE /*handle*/, GR_ResultNode* list, int /*reserved*/)
{
    glyphrec::FreeResultList(list);
    return 1;
}

// Takes the address of the caller's pointer in order to null it, so a second call with the same
// variable frees nothing and still returns 1.
int GR_freeImage(GR_HANDLE /*handle*/, GR_Image** image)
{
    if (!image)
        return 0;
    FreeImage(*image);
    *image = nullptr;
    return 1;
}

int GR_CloseOCR(GR_HANDLE* handle)
{
    if (!handle || !*handle)
        return 0;
    delete *handle; // hands its helper process back to the pool
    *handle = nullptr;
    return 1;
}

// A short buffer receives a cut but terminated text, and the result is still 1.
int GR_GetVersionString(char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const std::string version = "glyphrec " GLYPHREC_VERSION " (Tesseract " GLYPHREC_TESSERACT_VERSION ")";
    std::strncpy(buffer, version.c_str(), size_t(bufferSize - 1));
    buffer[bufferSize - 1] = '\0';
    return 1;
}

int GR_extSetUILanguage(GR_HANDLE handle, const char* languageCode)
{
    if (!handle)
        return 0;
    return handle->engine.SetUILanguage(languageCode) ? 1 : 0;
}

int GR_extSetLanguages(GR_HANDLE handle, const char* languages)
{
    if (!handle)
        return 0;
    return Guarded(handle, [&] { return handle->engine.SetLanguages(languages) ? 1 : 0; });
}

// Returns the length of the list without its terminator. The list is never cut: "deu+eng" has 7
// characters and needs a bufferSize of 8, and with 7 the result is 0 and the buffer holds an empty
// string.
int GR_extGetLanguages(GR_HANDLE handle, char* buffer, int bufferSize)
{
    if (!handle || !buffer || bufferSize <= 0)
        return 0;
    buffer[0] = '\0';
    return Guarded(handle, [&] {
        if (!handle->engine.Started())
            return 0;
        const std::string languages = handle->engine.DocumentLanguages();
        if (languages.size() >= size_t(bufferSize))
            return 0;
        std::memcpy(buffer, languages.c_str(), languages.size() + 1);
        return int(languages.size());
    });
}

int GR_extSetTextEncoding(GR_HANDLE handle, int encoding)
{
    if (!handle)
        return 0;
    return handle->engine.SetTextEncoding(encoding) ? 1 : 0;
}

int GR_extDoImageOCRBatch(GR_HANDLE handle, GR_Image* const* images, int count,
                          GR_ResultNode** lists, int* ok, char* errors, int* codes)
{
    if (!handle)
        return 0;
    return Guarded(handle, [&] {
        return handle->engine.RecognizeBatch(images, count, lists, ok, errors, codes);
    });
}

// Adapts the C callbacks to CEngine::Queue. The lambdas keep the queue pointer instead of a copy,
// so the structure and its context have to stay valid until the call returns.
int GR_extDoImageOCRQueue(GR_HANDLE handle, const GR_ImageQueue* queue)
{
    if (!handle || !queue || !queue->image || !queue->done || queue->count < 0)
        return 0;
    return Guarded(handle, [&] {
        CEngine::Queue calls;
        calls.count = queue->count;
        calls.image = [queue](int index) -> const GR_Image* { return queue->image(queue->context, index); };
        calls.done = [queue](int index, GR_ResultNode* list, int code, const std::string& message,
                             std::vector<glyphrec::RecognizedWord>& words) {
            // These records borrow their text from words, and the array goes away when this lambda
            // returns. The done callback must therefore copy whatever it wants to keep, and must
            // not pass the records to GR_extFreeWords, which would free text that was not
            // allocated for it.
            std::vector<GR_Word> handed(words.size());
            for (size_t i = 0; i < words.size(); ++i) {
                const glyphrec::RecognizedWord& word = words[i];
                handed[i] = GR_Word{const_cast<char*>(word.text.c_str()), word.left, word.top, word.right,
                                    word.bottom, word.confidence, word.lineIndex, word.baseX0,
                                    word.baseY0, word.baseX1, word.baseY1, word.height};
            }
            queue->done(queue->context, index, list, code == GR_OK ? 1 : 0, code, message.c_str(),
                        handed.empty() ? nullptr : handed.data(), static_cast<int>(handed.size()));
        };
        // Without a cancel callback calls.cancelled stays empty, which Queue permits.
        if (queue->cancelled)
            calls.cancelled = [queue] { return queue->cancelled(queue->context) != 0; };
        return handle->engine.RecognizeQueue(calls);
    });
}

int GR_extGetParallelism(GR_HANDLE handle)
{
    if (!handle)
        return 1;
    return handle->engine.Parallelism();
}

// Copies the words, so the result does not depend on the engine's own list. The caller owns the
// array and releases it with GR_extFreeWords and the same count. A picture without words gives 1
// with a null array and count 0, whereas an unknown picture gives 0.
int GR_extGetWords(GR_HANDLE handle, int imageIndex, GR_Word** words, int* count)
{
    if (words)
        *words = nullptr;
    if (count)
        *count = 0;
    if (!handle || !words || !count)
        return 0;
    const std::vector<glyphrec::RecognizedWord>* found = handle->engine.Words(imageIndex);
    if (!found)
        return 0;
    if (found->empty())
        return 1;
    auto* out = static_cast<GR_Word*>(std::calloc(found->size(), sizeof(GR_Word)));
    if (!out)
        return 0;
    for (size_t i = 0; i < found->size(); ++i) {
        const glyphrec::RecognizedWord& word = (*found)[i];
        GR_Word& target = out[i];
        target.text = static_cast<char*>(std::malloc(word.text.size() + 1));
        // Only the first i words have a text at this point: if the fourth allocation fails, i is 3
        // and words 0 to 2 are freed with the array. The outputs are set only after every copy has
        // succeeded, so they are still null and 0 here.
        if (!target.text) {
            GR_extFreeWords(handle, out, static_cast<int>(i));
            return 0;
        }
        std::memcpy(target.text, word.text.c_str(), word.text.size() + 1);
        target.left = word.left;
        target.top = word.top;
        target.right = word.right;
        target.bottom = word.bottom;
        target.confidence = word.confidence;
        target.lineIndex = word.lineIndex;
        target.baseX0 = word.baseX0;
        target.baseY0 = word.baseY0;
        target.baseX1 = word.baseX1;
        target.baseY1 = word.baseY1;
        target.height = word.height;
    }
    *words = out;
    *count = static_cast<int>(found->size());
    return 1;
}

// count must be the number GR_extGetWords returned, since each text is a separate allocation. A
// null array is accepted, as that is what a picture without words yields.
int GR_extFreeWords(GR_HANDLE /*handle*/, GR_Word* words, int count)
{
    if (!words)
        return 1;
    for (int i = 0; i < count; ++i)
        std::free(words[i].text);
    std::free(words);
    return 1;
}

} // extern "C"
