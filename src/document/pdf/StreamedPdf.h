#pragma once

#include "recognition/RecognizedWords.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class CFileOperations;

// A PDF document of one picture per page, written to its file while it is made: each page goes
// out as soon as it is added, so an export of any length holds one page at a time, never the
// document. The file is built in the target's temporary and put in place by Finish only; a
// document dropped before that leaves the target as it was.
class CStreamedPdf {
public:
    enum class Failure {
        None,
        CannotRead,  // a page's JPEG cannot be read; ReadError says why
        PageSize,    // a page side outside what a PDF page may measure
        CannotWrite, // the file cannot be written; WriteError says why, may be empty
        NoSpool,     // no temporary file for a target written in place; WriteError says why
    };

    // The least and the largest side of a page, in points.
    static constexpr int kMinPageSide = 3;
    static constexpr int kMaxPageSide = 14400;

    // `operations` null: the system's (a test passes some that fail).
    explicit CStreamedPdf(const QString& target, const CFileOperations* operations = nullptr);
    ~CStreamedPdf();
    CStreamedPdf(const CStreamedPdf&) = delete;
    CStreamedPdf& operator=(const CStreamedPdf&) = delete;

    // Starts the file. In a folder that takes no new files, an existing writable file is
    // replaced in place, and then only by Finish: the document is built in a temporary file
    // of the system's first, so that a failure or a stop before the end keeps the old file.
    bool Open();

    // Adds a page of the JPEG file's size, one point per pixel, showing the file's bytes as
    // they are. Its destination (left 0, top 841, zoom 1: the top of a default A4 page) opens
    // the document when this page is the last. With words, an invisible text layer follows
    // the picture: each word on its box, the picture's pixelSize stretched over the page as
    // the picture is.
    bool AddJpegPage(const QString& jpegPath, const std::vector<RecognizedWord>* words = nullptr,
                     QSize pixelSize = {});

    // Writes the rest of the document and puts the file in place.
    bool Finish();

    int PageCount() const;
    Failure LastFailure() const;
    // The system's or the decoder's words for the failure; may be empty.
    QString FailureDetail() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
