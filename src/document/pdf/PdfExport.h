#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Why an export failed. The export itself has no words for it: the caller tells the user in
// the language module's words (PdfExportMessage).
enum class PdfExportFailure {
    None,
    NotAPicture,     // `path` has no picture type by its name
    CannotRead,      // the picture at `path` cannot be decoded; `detail`: the decoder's reason
    NoTemporaryFile, // no temporary JPEG can be created; `detail`: the system's reason
    CannotWrite,     // the finished file cannot be written to `path`; `detail`: the system's reason, may be empty
    LibraryError,    // the PDF writer refused the picture at `path` with libraryCode and libraryDetail
                     // (0x1054: a page side outside 3..14400 points)
    NoDocument,      // no document could be created (kept for callers: the writer no longer fails so)
    Cancelled,       // the user stopped the export; nothing to tell
};

struct PdfExportError {
    PdfExportFailure failure = PdfExportFailure::None;
    QString path;
    QString detail;
    unsigned long libraryCode = 0;
    unsigned long libraryDetail = 0;
};

// Merges pictures into one PDF file, one page per picture in the given order, each page the
// picture's size in points. JPEG files a viewer shows as they are are embedded unchanged (no
// second compression); every other picture is decoded and written as a temporary JPEG first.
// Pages go to the file as they are made, so the memory an export takes does not grow with
// the number of pages. Returns false, with the reason in `error` when given, and leaves no
// file at `target` (an old file there whole) when any picture has no known type, cannot be
// read or cannot be a page, or the file cannot be written.
// An empty list succeeds without writing anything.
// `layers`, when given, holds one entry per path: a page whose entry has words gets an
// invisible text layer of them over its picture (see CStreamedPdf); the others stay as they are.
// `steps`, when given, hears which page is being made and may stop the export before any
// page and before the file is written; a stopped export fails with Cancelled and leaves no file.
struct PdfExportSteps {
    std::function<void(int number, int count)> page; // page `number` (from 1) of `count`
    std::function<bool()> cancelled;
};
bool ExportPicturesToPdf(const QStringList& paths, const QString& target, PdfExportError* error = nullptr,
                         const std::vector<PictureWords>* layers = nullptr, const PdfExportSteps* steps = nullptr);

// The language module's strings of the export's messages.
namespace PdfExportTexts {
constexpr int kNotAPicture = 62450;     // %1 the file
constexpr int kCannotRead = 62451;      // %1 the picture, %2 the reason
constexpr int kNoTemporaryFile = 62452; // %1 the reason
constexpr int kCannotWrite = 62453;     // %1 the PDF file
constexpr int kLibraryError = 62454;    // %1 error number (hexadecimal), %2 detail number, %3 the file
constexpr int kNoDocument = 62455;
// Before a searchable export: %1 pictures of the %2 chosen have no recognised text (for one
// of them, kOneUnrecognised; for the only picture, kPictureUnrecognised).
constexpr int kUnrecognised = 62456;
constexpr int kOneUnrecognised = 62457;
constexpr int kPictureUnrecognised = 62458;
} // namespace PdfExportTexts

// The message for a failed export, in the words `loadString` gives for the strings above;
// a reason the system gave follows on a line of its own. Empty for no failure.
QString PdfExportMessage(const PdfExportError& error, const std::function<QString(int)>& loadString);
