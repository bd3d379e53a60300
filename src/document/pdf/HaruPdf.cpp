#include "document/pdf/HaruPdf.h"

#include <QFile>
#include <QSaveFile>

#include <hpdf.h>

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

} // namespace

struct CHaruPdf::State {
    HPDF_Doc doc = nullptr;
    HaruError error;
    int pages = 0;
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

unsigned long CHaruPdf::ErrorCode() const { return state->error.code; }

QString CHaruPdf::ErrorText() const {
    if (!state->doc)
        return QStringLiteral("The PDF library could not create a document.");
    if (state->error.code == HPDF_OK)
        return {};
    return QStringLiteral("PDF library error 0x%1 (detail %2)")
        .arg(static_cast<qulonglong>(state->error.code), 4, 16, QLatin1Char('0'))
        .arg(static_cast<qulonglong>(state->error.detail));
}

bool CHaruPdf::AddJpegPage(const QString& jpegPath) {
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
    ++state->pages;
    return true;
}

bool CHaruPdf::SaveTo(const QString& path) {
    if (!IsValid())
        return false;
    // libharu holds every page's image in memory anyway; the finished file is built beside
    // them and then goes out through QSaveFile like every other save: a new file gets the
    // user's usual permissions (0666 less the umask) and a replaced one keeps its own, a
    // failed write keeps the old file, and a folder that takes no new files is written in
    // place when the file itself is writable.
    if (HPDF_SaveToStream(state->doc) != HPDF_OK || !IsValid())
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::vector<HPDF_BYTE> chunk(64 * 1024);
    // Reading exactly what is left never runs into the stream's end, which libharu reports
    // through the error handler.
    for (HPDF_UINT32 left = HPDF_GetStreamSize(state->doc); left > 0;) {
        HPDF_UINT32 size = std::min<HPDF_UINT32>(left, static_cast<HPDF_UINT32>(chunk.size()));
        const HPDF_UINT32 wanted = size;
        if (HPDF_ReadFromStream(state->doc, chunk.data(), &size) != HPDF_OK || size != wanted ||
            file.write(reinterpret_cast<const char*>(chunk.data()), size) != qint64(size))
            return false;
        left -= size;
    }
    return file.commit();
}
