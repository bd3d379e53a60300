/*
 * Plays the glyphrec engine in memory: calls are answered from public fields the test sets
 * beforehand, and all but GetParallelism and GetLanguages are noted in one shared list. DoLineOCR
 * and DoImageOCR meet in Recognize, which copies the image's rows and region before it builds a
 * result list. DoImageOCRQueue builds its lists the same way but makes no such copy. Images and
 * lists are heap objects that the caller returns through FreeImage and FreeBField, and two live
 * counts show what is still out.
 */
#include "FakeOcrEngine.h"

#include "glyphrec.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// Any non-null address serves as the fake's handle; it is never dereferenced.
GR_Engine* FakeHandle() {
    static char token;
    return reinterpret_cast<GR_Engine*>(&token);
}
} // namespace

CFakeOcrEngine::~CFakeOcrEngine() = default;

int CFakeOcrEngine::StartOCR(GR_Engine** handle, const char* data, const char* config, int mode, int) {
    calls << QStringLiteral("StartOCR");
    dataPath = data;
    configPath = config;
    startMode = mode;
    documentLanguages.clear(); // a start forgets them, as the engine does
    // Paths and mode are recorded by now, so a test can check them after a failed start too; open
    // keeps its earlier value then.
    if (!startSucceeds) {
        *handle = nullptr;
        return 0;
    }
    *handle = FakeHandle();
    open = true;
    return 1;
}

int CFakeOcrEngine::AllocImage(GR_Engine*, GR_Image** image, int width, int height, int maxValue) {
    calls << QStringLiteral("allocImage");
    auto* record = new GR_Image{};
    record->width = static_cast<int16_t>(width);
    record->height = static_cast<int16_t>(height);
    record->maxValue = maxValue;
    // One unpadded block holds the pixels and rows only points into it: at width 4, row 2 begins
    // at byte 8. FreeImage relies on this and deletes the block once, not row by row.
    record->pixels = new unsigned char[std::size_t(width) * std::size_t(height)];
    std::memset(record->pixels, 0x5A, std::size_t(width) * std::size_t(height)); // untouched bytes show
    record->rows = new unsigned char*[std::size_t(height)];
    for (int y = 0; y < height; ++y)
        record->rows[y] = record->pixels + std::size_t(y) * std::size_t(width);
    *image = record;
    ++liveImages;
    return 1;
}

int CFakeOcrEngine::EnableMultiLine(GR_Engine*, int) { calls << QStringLiteral("EnableMultiLine"); return 1; }
int CFakeOcrEngine::EnableRotate(GR_Engine*, int) { calls << QStringLiteral("EnableRotate"); return 1; }
int CFakeOcrEngine::SetImgType(GR_Engine*, int) { calls << QStringLiteral("SetImgType"); return 1; }
int CFakeOcrEngine::RemoveUnderLine(GR_Engine*, int) { calls << QStringLiteral("RemoveUnderLine"); return 1; }

int CFakeOcrEngine::Recognize(GR_Image* image, GR_ResultNode** list) {
    // The hook runs before anything changes, so if it throws, the earlier copy stays and no list
    // is counted.
    if (duringRecognition)
        duringRecognition();
    imageRows.clear();
    for (int y = 0; y < image->height; ++y)
        imageRows.emplace_back(reinterpret_cast<const char*>(image->rows[y]), image->width);
    regionLeft = image->left;
    regionTop = image->top;
    regionRight = image->right;
    regionBottom = image->bottom;
    *list = BuildList(lineTexts);
    // The list is built on failure as well, so the caller has to free it whatever is returned.
    return recognitionSucceeds ? 1 : 0;
}

GR_ResultNode* CFakeOcrEngine::BuildList(const QList<QByteArray>& texts) {
    GR_ResultNode* head = nullptr;
    // Points at the pointer to fill next, first head and then the last node's next, which keeps
    // the order of texts and needs no special case for the first node.
    GR_ResultNode** tail = &head;
    for (const QByteArray& text : texts) {
        auto* node = new GR_ResultNode{};
        if (!text.isNull()) {
            // The extra byte takes QByteArray's closing zero: "abc" needs 4. An empty text that is
            // not null becomes a one-byte string.
            node->text = new char[std::size_t(text.size()) + 1];
            std::memcpy(node->text, text.constData(), std::size_t(text.size()) + 1);
        }
        *tail = node;
        tail = &node->next;
    }
    // Counts lists, not nodes: three texts add one, no texts add nothing, matching FreeBField,
    // which does not count a null list.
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
    if (!errorText.isEmpty())
        std::strncpy(buffer, errorText.constData(), std::size_t(bufferSize) - 1);
    return errorCode;
}

int CFakeOcrEngine::FreeBField(GR_Engine*, GR_ResultNode* list, int) {
    calls << QStringLiteral("freeBField");
    if (list)
        --liveLists;
    while (list) {
        // Read before the node is deleted, as the link is gone afterwards.
        GR_ResultNode* next = list->next;
        delete[] list->text;
        delete list;
        list = next;
    }
    return 1;
}

int CFakeOcrEngine::FreeImage(GR_Engine*, GR_Image** image) {
    calls << QStringLiteral("freeImage");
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
    uiLanguage = code;
    return knowsUiLanguage ? 1 : 0;
}

int CFakeOcrEngine::SetTextEncoding(GR_Engine*, int encoding) {
    calls << QStringLiteral("SetTextEncoding:%1").arg(encoding);
    return takesUtf8 && encoding == GR_TEXT_UTF8 ? 1 : 0;
}

int CFakeOcrEngine::DoImageOCRQueue(GR_Engine*, const GR_ImageQueue* queue) {
    calls << QStringLiteral("DoImageOCRQueue:%1").arg(queue->count);
    int recognised = 0;
    auto cancelled = [queue] { return queue->cancelled && queue->cancelled(queue->context) != 0; };
    for (int i = 0; i < queue->count && !cancelled(); ++i) {
        GR_Image* image = queue->image(queue->context, i);
        // A missing image is passed over without a "queued" note and without a call to done.
        if (!image)
            continue;
        calls << QStringLiteral("queued:%1").arg(i);
        if (duringRecognition)
            duringRecognition();
        QList<QByteArray> texts = lineTexts;
        int code = batchImage ? batchImage(*image, texts) : (recognitionSucceeds ? 0 : errorCode);
        // Code 0 means success below, so a failure with errorCode left at 0 needs a code of its
        // own.
        if (!batchImage && !recognitionSucceeds && code == 0)
            code = GR_ERR_RECOGNITION;
        if (code == kHangs) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!cancelled() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            code = cancelled() ? GR_ERR_CANCELLED : GR_ERR_TIMEOUT;
        }
        GR_ResultNode* list = code == 0 ? BuildList(texts) : nullptr;
        // Nothing here frees the list after this call, so liveLists falls again only when the
        // receiver hands it to FreeBField.
        queue->done(queue->context, i, list, code == 0 ? 1 : 0, code, code == 0 ? "" : errorText.constData(),
                    nullptr, 0);
        recognised += code == 0 ? 1 : 0;
    }
    return recognised;
}

int CFakeOcrEngine::GetParallelism(GR_Engine*) { return parallelism; }

int CFakeOcrEngine::SetLanguages(GR_Engine*, const char* languages) {
    calls << QStringLiteral("SetLanguages");
    documentLanguages = languages;
    return 1;
}

int CFakeOcrEngine::GetLanguages(GR_Engine*, char* buffer, int bufferSize) {
    const QByteArray languages = documentLanguages.isEmpty() ? interfaceLanguages : documentLanguages;
    // The closing zero must fit too: "eng" needs a buffer of 4, and with 3 nothing is written.
    if (!buffer || bufferSize <= languages.size())
        return 0;
    std::memcpy(buffer, languages.constData(), size_t(languages.size()) + 1);
    return int(languages.size());
}
