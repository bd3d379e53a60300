#pragma once

#include "document/doc/IPresentedPicture.h"

#include <QElapsedTimer>
#include <QImage>

class COrdaneDoc;

// The document's picture as a screen of its own shows it: fitted, smoothed once for that
// screen and kept until the picture changes. While an operation works on the picture on its
// thread, the last scaled copy is shown and the picture is not touched.
class CPicturePresentation : public IPresentedPicture {
public:
    // A picture changed in place is noticed within this time.
    static constexpr int kRecheckMilliseconds = 500;

    explicit CPicturePresentation(const COrdaneDoc* document);

    void PaintPresented(QPainter& painter, const QRect& area) override;
    std::uint64_t PresentedVersion() const override;
    int PresentedPollMilliseconds() const override { return 100; }

private:
    const COrdaneDoc* document;
    QImage scaled;
    const void* scaledFrom = nullptr;
    QSize scaledArea;
    std::uint64_t scaledVersion = 0;
    QElapsedTimer clock;
};
