/*
 * Builds one PDF from a list of pictures and turns a failed export into a message for the user.
 * The file names are checked first; then each picture goes to a CStreamedPdf as a JPEG page,
 * either its own file or a temporary re-encoded copy. The writer must be opened before the first
 * page and finished after the last. The first failure ends the export and is recorded in the
 * caller's optional PdfExportError, which PdfExportMessage later puts into words.
 */
#include "document/pdf/PdfExport.h"

#include "document/PictureTypes.h"
#include "document/pdf/JpegPassThrough.h"
#include "document/pdf/StreamedPdf.h"
#include "document/picture/PictureBuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Does nothing when the caller passed no error object. The library numbers are left alone, so they
// hold only what was there before or is set afterwards.
void SetError(PdfExportError* error, PdfExportFailure failure, const QString& path, const QString& detail = {}) {
    if (error) {
        error->failure = failure;
        error->path = path;
        error->detail = detail;
    }
}

// The error numbers the export has always reported for a page the PDF writer refuses.
constexpr unsigned long kPageSizeError = 0x1054; // a page side outside 3..14400 points

// Translates the writer's last failure into the export's own. Opening and finishing concern no
// single picture, so they pass an empty `picture`.
void SetPdfError(PdfExportError* error, const CStreamedPdf& pdf, const QString& picture, const QString& target) {
    switch (pdf.LastFailure()) {
    case CStreamedPdf::Failure::CannotRead:
        SetError(error, PdfExportFailure::CannotRead, picture, pdf.FailureDetail());
        return;
    case CStreamedPdf::Failure::PageSize:
        SetError(error, PdfExportFailure::LibraryError, picture);
        // SetError accepts a null `error`, but this direct write needs its own check.
        if (error)
            error->libraryCode = kPageSizeError;
        return;
    case CStreamedPdf::Failure::NoSpool:
        SetError(error, PdfExportFailure::NoTemporaryFile, QString(), pdf.FailureDetail());
        return;
    // A writer call that failed without naming a reason is still reported, as a write failure.
    case CStreamedPdf::Failure::None:
    case CStreamedPdf::Failure::CannotWrite:
        SetError(error, PdfExportFailure::CannotWrite, target, pdf.FailureDetail());
        return;
    }
}

} // namespace

bool ExportPicturesToPdf(const QStringList& paths, const QString& target, PdfExportError* error,
                         const std::vector<PictureWords>* layers, const PdfExportSteps* steps) {
    // Asks the caller whether to stop and records Cancelled if so; without a callback the export
    // runs on.
    const auto stopped = [&] {
        if (!steps || !steps->cancelled || !steps->cancelled())
            return false;
        SetError(error, PdfExportFailure::Cancelled, QString());
        return true;
    };
    // Clears what an earlier export left, including the library numbers that SetError does not
    // touch.
    if (error)
        *error = PdfExportError{};
    if (paths.isEmpty())
        return true;
    // A picture of unknown type fails the whole export before any work is done.
    for (const QString& path : paths) {
        if (typeFromExtension(path) == 0) {
            SetError(error, PdfExportFailure::NotAPicture, path);
            return false;
        }
    }

    // Each page goes to the file as it is made: the export holds one page at a time.
    CStreamedPdf pdf(target);
    if (!pdf.Open()) {
        SetPdfError(error, pdf, QString(), target);
        return false;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (stopped())
            return false;
        // Comes after the stop check, so a cancelled page is not announced. The first of three
        // pages is reported as 1 of 3.
        if (steps && steps->page)
            steps->page(static_cast<int>(i) + 1, static_cast<int>(paths.size()));
        const QString& path = paths.at(i);
        // A list shorter than `paths` is allowed: pages beyond its end get no text layer.
        const PictureWords* layer =
            layers && static_cast<std::size_t>(i) < layers->size() ? &(*layers)[static_cast<std::size_t>(i)] : nullptr;
        const std::vector<RecognizedWord>* words = layer && !layer->words.empty() ? &layer->words : nullptr;
        const QSize pixelSize = layer ? layer->pictureSize : QSize();
        const int type = typeFromExtension(path);
        // A JPEG that fails the embedding test is not an error; it falls through to be decoded and
        // re-encoded like any other picture.
        if (type == kPictureTypeJpg && IsEmbeddableJpeg(path)) {
            if (!pdf.AddJpegPage(path, words, pixelSize)) {
                SetPdfError(error, pdf, path, target);
                return false;
            }
            continue;
        }
        CPictureBuffer picture;
        if (!picture.Load(path, type)) {
            SetError(error, PdfExportFailure::CannotRead, path, picture.LastError());
            return false;
        }
        // The re-encoded copy lives in the temporary folder under a unique name, so it can
        // never meet a user's file of the same name or a read-only picture folder.
        QTemporaryFile jpeg(QDir::tempPath() + QStringLiteral("/tessel-pdf-XXXXXX.jpg"));
        if (!jpeg.open()) {
            SetError(error, PdfExportFailure::NoTemporaryFile, QString(), jpeg.errorString());
            return false;
        }
        // Closing keeps the file and its name, so Save can write to it by path. The object deletes
        // the file when it goes out of scope, so it has to outlive AddJpegPage.
        jpeg.close();
        if (!picture.Save(jpeg.fileName(), kPictureTypeJpg)) {
            SetError(error, PdfExportFailure::NoTemporaryFile, QString(), picture.LastError());
            return false;
        }
        if (!pdf.AddJpegPage(jpeg.fileName(), words, pixelSize)) {
            // Reports the user's picture, not the temporary copy, whose name would mean nothing to
            // them.
            SetPdfError(error, pdf, path, target);
            return false;
        }
    }
    // The last chance to cancel, after the final page and before the file is finished.
    if (stopped())
        return false;
    if (!pdf.Finish()) {
        SetPdfError(error, pdf, QString(), target);
        return false;
    }
    return true;
}

QString PdfExportMessage(const PdfExportError& error, const std::function<QString(int)>& loadString) {
    using namespace PdfExportTexts;
    const QString path = QDir::toNativeSeparators(error.path);
    QString message;
    QString reason = error.detail;
    switch (error.failure) {
    case PdfExportFailure::None:
    case PdfExportFailure::Cancelled:
        return {};
    case PdfExportFailure::NotAPicture:
        message = loadString(kNotAPicture).arg(path);
        break;
    case PdfExportFailure::CannotRead:
        message = loadString(kCannotRead).arg(path);
        break;
    case PdfExportFailure::NoTemporaryFile:
        message = loadString(kNoTemporaryFile);
        break;
    case PdfExportFailure::CannotWrite:
        message = loadString(kCannotWrite).arg(path);
        break;
    case PdfExportFailure::LibraryError:
        // One pass over the text: a file name holding "%1" stays as it is.
        message = loadString(kLibraryError)
                      .arg(QStringLiteral("%1").arg(static_cast<qulonglong>(error.libraryCode), 4, 16, QLatin1Char('0')),
                           QString::number(static_cast<qulonglong>(error.libraryDetail)), path);
        reason.clear();
        break;
    case PdfExportFailure::NoDocument:
        message = loadString(kNoDocument);
        break;
    }
    // Added after the placeholders are filled, so a "%1" inside the reason is not replaced.
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    return message;
}
