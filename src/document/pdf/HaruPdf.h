#pragma once

#include "recognition/RecognizedWords.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

// A PDF document built with libharu, one picture per page. Every libharu error is caught by
// the document's own error handler and remembered: once an error happened every further call
// is refused, so a failed export ends cleanly instead of writing a broken file.
class CHaruPdf {
public:
    CHaruPdf();
    ~CHaruPdf();
    CHaruPdf(const CHaruPdf&) = delete;
    CHaruPdf& operator=(const CHaruPdf&) = delete;

    bool IsValid() const;

    // Adds a page whose destination (left 0, top = default page height, zoom 1) becomes the
    // document's open action, then draws the JPEG file over the whole page, one point per
    // pixel. False when libharu refuses the page or the JPEG.
    // With words, an invisible text layer follows the picture: each word on its box, the
    // picture's pixelSize stretched over the page as the picture is drawn. The picture and
    // the page's own content stay exactly as without words.
    bool AddJpegPage(const QString& jpegPath, const std::vector<RecognizedWord>* words = nullptr,
                     QSize pixelSize = {});

    // Writes the finished document. The file appears under `path` only when it was written
    // completely; an existing file there is replaced in one step, except in a folder that
    // takes no new files, where a writable file is overwritten in place.
    bool SaveTo(const QString& path);

    int PageCount() const;
    // Whether libharu created the document at all.
    bool HasDocument() const;
    // libharu's error code and detail of the first failure, 0 when none.
    unsigned long ErrorCode() const;
    unsigned long ErrorDetail() const;
    // Why the finished file could not be written (the system's words), after SaveTo failed
    // with no libharu error; may be empty.
    QString WriteError() const;

private:
    bool AddTextLayer(void* page, const std::vector<RecognizedWord>& words, QSize pixelSize, QSize pageSize);
    bool EnsureLayerFont();
    bool FinishLayerFont();

    struct State;
    std::unique_ptr<State> state;
};
