/*
 * Stands in for the recognition engine: it logs calls by name, keeps the arguments tests ask about
 * and answers from fields the tests set. Images and result lists are real heap memory, counted
 * when handed out and again when freed, so a caller that forgets one leaves a counter above zero.
 * Single recognitions copy the picture they were given and then build a list from the prepared
 * line texts; the batch call does the list part for each image and reports success per image. The
 * hook runs before the texts are read and can still change them.
 */
#include "FakeOcrEngine.h"

#include "glyphrec.h"

#include <cstdlib>
#include <cstring>

namespace {
// Any non-null address serves as the fake's handle; it is never dereferenced.
GR_Engine* FakeHandle() {
    static char token;
    return reinterpret_cast<GR_Engine*>(&token);
}
} // namespace

CFakeOcrEngine::~CFakeOcrEngine() = default;

// The paths and the mode are recorded before success is decided, so a test can check them for a
// refused start too.
int CFakeOcrEngine::StartOCR(GR_Engine** handle, const char* data, const char* config, int mode, int) {
    calls << QStringLiteral("StartOCR");
    dataPath = data;
    configPath = config;
    startMode = mode;
    if (!startSucceeds) {
        *handle = nullptr;
        return 0;
    }
    *handle = FakeHandle();
    open = true;
    return 1;
}

// Pixels take one byte each and rows follow without padding: in a picture 32 wide, row 2 begins at
// byte 64. The row pointers point into the pixel block and own nothing, so freeing takes one
// delete for each of the two arrays.
int CFakeOcrEngine::AllocImage(GR_Engine*, GR_Image** image, int width, int height, int maxValue) {
    calls << QStringLiteral("allocImage");
    auto* record = new GR_Image{};
    record->width = static_cast<int16_t>(width);
    record->height = static_cast<int16_t>(height);
    record->maxValue = maxValue;
    record->pixels = new unsigned char[std::size_t(width) * std::size_t(height)];
    std::memset(record->pixels, 0x5A, std::size_t(width) * std::size_t(height)); // untouched bytes show
    record->rows = new unsigned char*[std::size_t(height)];
    for (int y = 0; y < height; ++y)
        record->rows[y] = record->pixels + std::size_t(y) * std::size_t(width);
    *image = record;
    ++liveImages;
    return 1;
}

// These options change nothing in the fake; they only leave their name in the log.
int CFakeOcrEngine::EnableMultiLine(GR_Engine*, int) { calls << QStringLiteral("EnableMultiLine"); return 1; }
int CFakeOcrEngine::EnableRotate(GR_Engine*, int) { calls << QStringLiteral("EnableRotate"); return 1; }
int CFakeOcrEngine::SetImgType(GR_Engine*, int) { calls << QStringLiteral("SetImgType"); return 1; }
int CFakeOcrEngine::RemoveUnderLine(GR_Engine*, int) { calls << QStringLiteral("RemoveUnderLine"); return 1; }

int CFakeOcrEngine::Recognize(GR_Image* image, GR_ResultNode** list) {
    if (duringRecognition)
        duringRecognition();
    // The rows are copied because the caller frees the image afterwards, while tests look at the
    // pixels later.
    imageRows.clear();
    for (int y = 0; y < image->height; ++y)
        imageRows.emplace_back(reinterpret_cast<const char*>(image->rows[y]), image->width);
    regionLeft = image->left;
    regionTop = image->top;
    regionRight = image->right;
    regionBottom = image->bottom;
    *list = BuildList(lineTexts);
    // A list is handed out even when failure is reported, so the caller has to free it in both
    // cases.
    return recognitionSucceeds ? 1 : 0;
}

GR_ResultNode* CFakeOcrEngine::BuildList(const QList<QByteArray>& texts) {
    GR_ResultNode* head = nullptr;
    // Points at the link to fill next, first the head and then each node's next, so the first node
    // needs no special case.
    GR_ResultNode** tail = &head;
    for (const QByteArray& text : texts) {
        auto* node = new GR_ResultNode{};
        // A null text gives a node without text, while an empty one gives a node with an empty
        // string. The extra byte copies the terminator that QByteArray keeps after its data.
        if (!text.isNull()) {
            node->text = new char[std::size_t(text.size()) + 1];
            std::memcpy(node->text, text.constData(), std::size_t(text.size()) + 1);
        }
        *tail = node;
        tail = &node->next;
    }
    // Counted per list, not per node. No texts give a null list, which is not counted here nor
    // when freed.
    if (head)
        ++liveLists;
    return head;
}

int CFakeOcrEngine::DoLineOCR(GR_Engine*, GR_Image* image, GR_ResultNode** list, char*, int bufferSize) {
    calls << QStringLiteral("DoLineOCR:%1").arg(bufferSize);
    return Recognize(image, list);
}

int CFakeOcrEngine::DoImageOCR(GR_Engine*, GR_Image* image, GR_ResultNode** list) {
    calls << QStringLiteral("DoImageOCR");
    return Recognize(image, list);
}

int CFakeOcrEngine::CodeConvert(GR_Engine*, char*, int codeMode) {
    calls << QStringLiteral("CodeConvert:%1").arg(codeMode);
    return 1; // the fake's texts are already in the target code page
}

int CFakeOcrEngine::GetLastErr(GR_Engine*, char* buffer, int bufferSize) {
    calls << QStringLiteral("GetLastErr");
    // Without an error text the buffer is left as it was. At most one byte less than its size is
    // written, so the caller should pass it zeroed.
    if (!errorText.isEmpty())
        std::strncpy(buffer, errorText.constData(), std::size_t(bufferSize) - 1);
    return errorCode;
}

int CFakeOcrEngine::FreeBField(GR_Engine*, GR_ResultNode* list, int) {
    calls << QStringLiteral("freeBField");
    if (list)
        --liveLists;
    while (list) {
        // The link is read before its node is deleted.
        GR_ResultNode* next = list->next;
        delete[] list->text;
        delete list;
        list = next;
    }
    return 1;
}

int CFakeOcrEngine::FreeImage(GR_Engine*, GR_Image** image) {
    calls << QStringLiteral("freeImage");
    // A null image is accepted and changes no counter; the call is logged all the same.
    if (*image) {
        delete[] (*image)->rows;
        delete[] (*image)->pixels;
        delete *image;
        --liveImages;
    }
    *image = nullptr;
    return 1;
}

int CFakeOcrEngine::CloseOCR(GR_Engine** handle) {
    calls << QStringLiteral("CloseOCR");
    *handle = nullptr;
    open = false;
    return 1;
}

int CFakeOcrEngine::SetUILanguage(GR_Engine*, const char* code) {
    calls << QStringLiteral("SetUILanguage");
    // Kept even when the language is then refused, so a test can see what was asked for.
    uiLanguage = code;
    return knowsUiLanguage ? 1 : 0;
}

int CFakeOcrEngine::SetTextEncoding(GR_Engine*, int encoding) {
    calls << QStringLiteral("SetTextEncoding:%1").arg(encoding);
    // Accepts only UTF-8, and only when the test allows it; any other request is refused.
    return takesUtf8 && encoding == GR_TEXT_UTF8 ? 1 : 0;
}

int CFakeOcrEngine::DoImageOCRBatch(GR_Engine*, GR_Image* const* images, int count, GR_ResultNode** lists,
                                    int* ok, char* errors, int* codes) {
    calls << QStringLiteral("DoImageOCRBatch:%1").arg(count);
    int recognised = 0;
    for (int i = 0; i < count; ++i) {
        if (duringRecognition)
            duringRecognition();
        // A copy for this image: the callback may change it without affecting the next one.
        QList<QByteArray> texts = lineTexts;
        const int code = batchImage ? batchImage(*images[i], texts) : 0;
        // Code 0 means success. A failed image gets a null list, which can be freed like any
        // other.
        lists[i] = code == 0 ? BuildList(texts) : nullptr;
        ok[i] = code == 0 ? 1 : 0;
        codes[i] = code;
        // Each image has its own 512 bytes: the message of image 2 begins at byte 1024. It is
        // emptied first, so success leaves no message.
        char* error = errors + std::size_t(i) * 512;
        error[0] = '\0';
        if (code != 0)
            std::strncpy(error, errorText.constData(), 511);
        recognised += ok[i];
    }
    return recognised;
}

int CFakeOcrEngine::GetParallelism(GR_Engine*) { return parallelism; }
