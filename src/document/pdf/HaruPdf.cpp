#include "document/pdf/HaruPdf.h"

#include "document/pdf/GlyphlessFont.h"
#include "document/pdf/PdfTextLayer.h"
#include "base/ReplacingFile.h"

#include <QFile>

#include <hpdf.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

struct HaruError {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void OnHaruError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
    auto* error = static_cast<HaruError*>(userData);
    // Keep the first error: later ones are usually consequences of it.
    if (error->code == HPDF_OK) {
        error->code = errorNo;
        error->detail = detailNo;
    }
}

// The text layer's font: one for the whole document, its Unicode map written at the end,
// when every page has handed out its codes.
constexpr const char* kLayerFontName = "Ocr";

// The layer's streams are deflated here, in one call, and handed to libharu ready-made:
// libharu's own deflate reads every byte back through its byte-wise stream copies and
// compresses at zlib's default level, which together cost an export more than laying out
// the words. The fastest level: the layer stays a small part of the file at any level, while
// its time is what the layer costs every export.
constexpr int kDeflateLevel = Z_BEST_SPEED;

HPDF_STATUS WriteFlateFilter(HPDF_Dict, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

// A stream object of the document for bytes WriteDeflated has deflated: libharu writes them
// as they are (its own filter stays off, whatever the document's compression mode) and the
// dictionary names the filter they are in.
HPDF_Dict NewDeflatedStream(HPDF_Doc doc) {
    HPDF_Dict stream = HPDF_DictStream_New(doc->mmgr, doc->xref);
    if (stream)
        stream->write_fn = WriteFlateFilter;
    return stream;
}

bool WriteDeflated(HPDF_Dict stream, const QByteArray& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<Bytef> deflated(size);
    const int result = compress2(deflated.data(), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                                 static_cast<uLong>(bytes.size()), kDeflateLevel);
    if (result != Z_OK) {
        // The document's error handler hears of it as of a failure of libharu's own deflate.
        HPDF_RaiseError(stream->error, HPDF_ZLIB_ERROR, static_cast<HPDF_STATUS>(result));
        return false;
    }
    return HPDF_Stream_Write(stream->stream, deflated.data(), static_cast<HPDF_UINT>(size)) == HPDF_OK;
}

HPDF_Dict NewIndirectDict(HPDF_Doc doc) {
    HPDF_Dict dict = HPDF_Dict_New(doc->mmgr);
    if (dict && HPDF_Xref_Add(doc->xref, dict) != HPDF_OK)
        return nullptr; // the cross-reference table has freed it
    return dict;
}

} // namespace

struct CHaruPdf::State {
    HPDF_Doc doc = nullptr;
    HaruError error;
    int pages = 0;
    CPdfTextLayer layer;
    HPDF_Dict layerFont = nullptr; // the Type0 font, once a page has a layer
    HPDF_Dict toUnicode = nullptr;
    HPDF_Dict cidToGid = nullptr;
    bool layerFontFinished = false;
    QString writeError;
};

CHaruPdf::CHaruPdf() : state(std::make_unique<State>()) {
    state->doc = HPDF_New(OnHaruError, &state->error);
}

CHaruPdf::~CHaruPdf() {
    if (state->doc)
        HPDF_Free(state->doc);
}

bool CHaruPdf::IsValid() const { return state->doc != nullptr && state->error.code == HPDF_OK; }

int CHaruPdf::PageCount() const { return state->pages; }

bool CHaruPdf::HasDocument() const { return state->doc != nullptr; }

unsigned long CHaruPdf::ErrorCode() const { return state->error.code; }

unsigned long CHaruPdf::ErrorDetail() const { return state->error.detail; }

QString CHaruPdf::WriteError() const { return state->writeError; }

bool CHaruPdf::AddJpegPage(const QString& jpegPath, const std::vector<RecognizedWord>* words, QSize pixelSize) {
    if (!IsValid())
        return false;
    HPDF_Page page = HPDF_AddPage(state->doc);
    if (!page || !IsValid())
        return false;
    HPDF_Destination dest = HPDF_Page_CreateDestination(page);
    if (!dest || !IsValid())
        return false;
    // The destination's top is taken before the page gets its final size, as the page
    // still has the library's default height at this point.
    HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(page), 1);
    HPDF_SetOpenAction(state->doc, dest);
    if (!IsValid())
        return false;

    const QByteArray path = QFile::encodeName(jpegPath);
    HPDF_Image image = HPDF_LoadJpegImageFromFile(state->doc, path.constData());
    if (!image || !IsValid())
        return false;
    const HPDF_UINT width = HPDF_Image_GetWidth(image);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
    const HPDF_UINT height = HPDF_Image_GetHeight(image);
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
    HPDF_Page_DrawImage(page, image, 0, 0, static_cast<HPDF_REAL>(width),
                        static_cast<HPDF_REAL>(height));
    if (!IsValid())
        return false;
    if (words && !words->empty() &&
        !AddTextLayer(page, *words, pixelSize.isValid() ? pixelSize : QSize(int(width), int(height)),
                      QSize(int(width), int(height))))
        return false;
    ++state->pages;
    return true;
}

bool CHaruPdf::AddTextLayer(void* pageHandle, const std::vector<RecognizedWord>& words, QSize pixelSize,
                            QSize pageSize) {
    auto page = static_cast<HPDF_Page>(pageHandle);
    const QByteArray content = state->layer.PageContent(words, QSizeF(pixelSize), QSizeF(pageSize), kLayerFontName);
    if (content.isEmpty())
        return true; // nothing a viewer could find: the page stays as it is
    if (!EnsureLayerFont())
        return false;
    HPDF_Doc doc = state->doc;
    auto resources = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(page, "Resources", HPDF_OCLASS_DICT));
    if (!resources || !IsValid())
        return false;
    auto fonts = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(resources, "Font", HPDF_OCLASS_DICT));
    if (!fonts) {
        fonts = HPDF_Dict_New(doc->mmgr);
        if (!fonts || HPDF_Dict_Add(resources, "Font", fonts) != HPDF_OK)
            return false;
    }
    if (HPDF_Dict_Add(fonts, kLayerFontName, state->layerFont) != HPDF_OK)
        return false;
    // The layer is a content stream of its own after the page's: the page's stream, which
    // draws the picture, keeps every byte it has without the layer.
    HPDF_Dict layer = NewDeflatedStream(doc);
    if (!layer || !WriteDeflated(layer, content))
        return false;
    auto attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Array contents = HPDF_Array_New(doc->mmgr);
    if (!contents || HPDF_Array_Add(contents, attr->contents) != HPDF_OK ||
        HPDF_Array_Add(contents, layer) != HPDF_OK || HPDF_Dict_Add(page, "Contents", contents) != HPDF_OK)
        return false;
    return IsValid();
}

bool CHaruPdf::EnsureLayerFont() {
    if (state->layerFont)
        return true;
    HPDF_Doc doc = state->doc;
    HPDF_MMgr mmgr = doc->mmgr;
    const char* name = "GlyphLessFont";
    HPDF_Dict font = NewIndirectDict(doc);
    HPDF_Dict cidFont = NewIndirectDict(doc);
    HPDF_Dict descriptor = NewIndirectDict(doc);
    HPDF_Dict fontFile = NewDeflatedStream(doc);
    HPDF_Dict toUnicode = NewDeflatedStream(doc);
    HPDF_Dict cidToGid = NewDeflatedStream(doc);
    HPDF_Dict systemInfo = HPDF_Dict_New(mmgr);
    HPDF_Array descendants = HPDF_Array_New(mmgr);
    HPDF_Array box = HPDF_Array_New(mmgr);
    if (!font || !cidFont || !descriptor || !fontFile || !toUnicode || !cidToGid || !systemInfo || !descendants ||
        !box || !IsValid())
        return false;
    const QByteArray fontData = GlyphlessFontData();
    bool ok = WriteDeflated(fontFile, fontData) &&
              HPDF_Dict_AddNumber(fontFile, "Length1", static_cast<HPDF_INT32>(fontData.size())) == HPDF_OK;

    ok = ok && HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor") == HPDF_OK &&
         HPDF_Dict_AddName(descriptor, "FontName", name) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "Flags", 5) == HPDF_OK; // fixed pitch, symbolic
    for (HPDF_INT32 v : {0, 0, CPdfTextLayer::kGlyphWidth, 1000})
        ok = ok && HPDF_Array_AddNumber(box, v) == HPDF_OK;
    ok = ok && HPDF_Dict_Add(descriptor, "FontBBox", box) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "ItalicAngle", 0) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "Ascent", 1000) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "Descent", 0) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "CapHeight", 1000) == HPDF_OK &&
         HPDF_Dict_AddNumber(descriptor, "StemV", 80) == HPDF_OK &&
         HPDF_Dict_Add(descriptor, "FontFile2", fontFile) == HPDF_OK;

    ok = ok && HPDF_Dict_Add(systemInfo, "Registry", HPDF_String_New(mmgr, "Adobe", nullptr)) == HPDF_OK &&
         HPDF_Dict_Add(systemInfo, "Ordering", HPDF_String_New(mmgr, "Identity", nullptr)) == HPDF_OK &&
         HPDF_Dict_AddNumber(systemInfo, "Supplement", 0) == HPDF_OK;
    ok = ok && HPDF_Dict_AddName(cidFont, "Type", "Font") == HPDF_OK &&
         HPDF_Dict_AddName(cidFont, "Subtype", "CIDFontType2") == HPDF_OK &&
         HPDF_Dict_AddName(cidFont, "BaseFont", name) == HPDF_OK &&
         HPDF_Dict_Add(cidFont, "CIDSystemInfo", systemInfo) == HPDF_OK &&
         HPDF_Dict_Add(cidFont, "FontDescriptor", descriptor) == HPDF_OK &&
         HPDF_Dict_AddNumber(cidFont, "DW", CPdfTextLayer::kGlyphWidth) == HPDF_OK &&
         HPDF_Dict_Add(cidFont, "CIDToGIDMap", cidToGid) == HPDF_OK;

    ok = ok && HPDF_Array_Add(descendants, cidFont) == HPDF_OK &&
         HPDF_Dict_AddName(font, "Type", "Font") == HPDF_OK &&
         HPDF_Dict_AddName(font, "Subtype", "Type0") == HPDF_OK &&
         HPDF_Dict_AddName(font, "BaseFont", name) == HPDF_OK &&
         HPDF_Dict_AddName(font, "Encoding", "Identity-H") == HPDF_OK &&
         HPDF_Dict_Add(font, "DescendantFonts", descendants) == HPDF_OK &&
         HPDF_Dict_Add(font, "ToUnicode", toUnicode) == HPDF_OK;
    if (!ok || !IsValid())
        return false;
    state->layerFont = font;
    state->toUnicode = toUnicode;
    state->cidToGid = cidToGid;
    return true;
}

bool CHaruPdf::FinishLayerFont() {
    if (!state->layerFont || state->layerFontFinished)
        return true;
    state->layerFontFinished = true;
    return WriteDeflated(state->toUnicode, state->layer.ToUnicodeCMap()) &&
           WriteDeflated(state->cidToGid, state->layer.CidToGidMap()) && IsValid();
}

bool CHaruPdf::SaveTo(const QString& path) {
    if (!IsValid() || !FinishLayerFont())
        return false;
    // libharu holds every page's image in memory anyway; the finished file is built beside
    // them and then goes out through CReplacingFile like every other save: a new file gets the
    // user's usual permissions (0666 less the umask) and a replaced one keeps its own, a
    // failed write keeps the old file, and a folder that takes no new files is written in
    // place when the file itself is writable.
    if (HPDF_SaveToStream(state->doc) != HPDF_OK || !IsValid())
        return false;
    CReplacingFile file(path);
    file.SetDirectWriteFallback(true);
    if (!file.Open()) {
        state->writeError = file.ErrorString();
        return false;
    }
    std::vector<HPDF_BYTE> chunk(64 * 1024);
    // Reading exactly what is left never runs into the stream's end, which libharu reports
    // through the error handler.
    for (HPDF_UINT32 left = HPDF_GetStreamSize(state->doc); left > 0;) {
        HPDF_UINT32 size = std::min<HPDF_UINT32>(left, static_cast<HPDF_UINT32>(chunk.size()));
        const HPDF_UINT32 wanted = size;
        if (HPDF_ReadFromStream(state->doc, chunk.data(), &size) != HPDF_OK || size != wanted)
            return false;
        if (!file.Write(chunk.data(), qint64(size))) {
            state->writeError = file.ErrorString();
            return false;
        }
        left -= size;
    }
    if (!file.Commit()) {
        state->writeError = file.ErrorString();
        return false;
    }
    return true;
}
