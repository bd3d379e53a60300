#pragma once

#include <QString>

#include <memory>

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
    bool AddJpegPage(const QString& jpegPath);

    // Writes the finished document. The file appears under `path` only when it was written
    // completely; an existing file there is replaced in one step, except in a folder that
    // takes no new files, where a writable file is overwritten in place.
    bool SaveTo(const QString& path);

    int PageCount() const;
    // libharu's error code and detail of the first failure, 0 when none.
    unsigned long ErrorCode() const;
    QString ErrorText() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
