/*
 * Turns a list of picture files into one PDF with a page per picture, in list order. JPEGs that
 * can be embedded go in as they are; other pictures are loaded and saved as a temporary JPEG
 * first. The target is written only after all pages have been added, so an earlier failure leaves
 * an existing file there untouched.
 */
#include "document/pdf/PdfExport.h"

#include "document/PictureTypes.h"
#include "document/pdf/HaruPdf.h"
#include "document/pdf/JpegPassThrough.h"
#include "document/picture/PictureBuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool ExportPicturesToPdf(const QStringList& paths, const QString& target, QString* error,
                         const std::vector<PictureWords>* layers) {
    // An empty list counts as success, but no target file is written.
    if (paths.isEmpty())
        return true;
    // A picture of unknown type fails the whole export before any work is done.
    for (const QString& path : paths) {
        if (typeFromExtension(path) == 0) {
            SetError(error, QStringLiteral("Not a picture file: %1").arg(path));
            return false;
        }
    }

    CHaruPdf pdf;
    if (!pdf.IsValid()) {
        SetError(error, pdf.ErrorText());
        return false;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        // Layers belong to pictures by index. When the list is shorter than paths, the remaining
        // pictures get no words: with three paths and two layers, the third page has only its
        // picture.
        const PictureWords* layer =
            layers && static_cast<std::size_t>(i) < layers->size() ? &(*layers)[static_cast<std::size_t>(i)] : nullptr;
        const std::vector<RecognizedWord>* words = layer && !layer->words.empty() ? &layer->words : nullptr;
        // Without a layer this is an invalid QSize, for which AddJpegPage takes the JPEG's own
        // dimensions.
        const QSize pixelSize = layer ? layer->pictureSize : QSize();
        const int type = typeFromExtension(path);
        if (type == kPictureTypeJpg && IsEmbeddableJpeg(path)) {
            if (!pdf.AddJpegPage(path, words, pixelSize)) {
                SetError(error, QStringLiteral("%1: %2").arg(path, pdf.ErrorText()));
                return false;
            }
            continue;
        }
        CPictureBuffer picture;
        if (!picture.Load(path, type)) {
            SetError(error, QStringLiteral("%1: %2").arg(path, picture.LastError()));
            return false;
        }
        // The re-encoded copy lives in the temporary folder under a unique name, so it can
        // never meet a user's file of the same name or a read-only picture folder.
        QTemporaryFile jpeg(QDir::tempPath() + QStringLiteral("/tessel-pdf-XXXXXX.jpg"));
        if (!jpeg.open()) {
            SetError(error, QStringLiteral("Cannot create a temporary file: %1").arg(jpeg.errorString()));
            return false;
        }
        // Closing keeps the file and its name, so Save can write to it by path. The file is
        // removed when jpeg goes out of scope at the end of this pass, after AddJpegPage has
        // loaded it.
        jpeg.close();
        if (!picture.Save(jpeg.fileName(), kPictureTypeJpg)) {
            SetError(error, QStringLiteral("%1: %2").arg(path, picture.LastError()));
            return false;
        }
        if (!pdf.AddJpegPage(jpeg.fileName(), words, pixelSize)) {
            SetError(error, QStringLiteral("%1: %2").arg(path, pdf.ErrorText()));
            return false;
        }
    }
    if (!pdf.SaveTo(target)) {
        // If the document is still valid, the PDF library reported no error and the failure lay in
        // writing the file, so the message names the target.
        SetError(error, pdf.IsValid() ? QStringLiteral("Cannot write %1").arg(target) : pdf.ErrorText());
        return false;
    }
    return true;
}
