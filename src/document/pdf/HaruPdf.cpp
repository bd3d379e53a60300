#include "document/pdf/HaruPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <hpdf.h>

#include <cstdio>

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
    const QFileInfo info(path);
    QTemporaryFile partial(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".XXXXXX"));
    if (!partial.open())
        return false;
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());
    if (HPDF_SaveToFile(state->doc, partialName.constData()) != HPDF_OK || !IsValid())
        return false;
    // rename() replaces an existing target atomically; the partial file is removed by
    // QTemporaryFile whenever we return before this point.
    const QByteArray finalName = QFile::encodeName(info.absoluteFilePath());
    if (std::rename(partialName.constData(), finalName.constData()) != 0)
        return false;
    partial.setAutoRemove(false);
    return true;
}
