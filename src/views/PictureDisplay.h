#pragma once

#include "document/doc/IImageView.h"

#include <QAbstractScrollArea>

class COrdaneDoc;

// Shows the document's current picture at the document's zoom, unsmoothed and scrollable,
// over the cross-hatched background. Only a display: it has no mouse tools, no selection and
// no printing, so the document's requests to clear those find nothing to do. While an image
// operation runs only the background is painted.
class CPictureDisplay : public QAbstractScrollArea, public IImageView {
    Q_OBJECT
public:
    // `document` may be null: then only the background shows.
    explicit CPictureDisplay(const COrdaneDoc* document, QWidget* parent = nullptr);

    // IImageView
    QSize ClientSize() const override;
    void Repaint(bool erase) override;
    void ClearSelectionRects() override {}
    void StopLassoAnimation() override {}
    void UpdateScrollLayout() override;
    // A display has no mouse tools: no text is dragged over it.
    void AttachTextDragImage() override {}

    // The picture's size at the current zoom; empty without a picture or while an operation
    // runs.
    QSize ScaledPictureSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const COrdaneDoc* document;
};
