#pragma once

#include <QSize>

// What the document needs of the picture view.
class IImageView {
public:
    virtual ~IImageView() = default;

    virtual QSize ClientSize() const = 0;
    virtual void Repaint(bool erase) = 0;
    // Drops the rectangles of the selection tools.
    virtual void ClearSelectionRects() = 0;
    // Stops the timer that animates the lasso outline.
    virtual void StopLassoAnimation() = 0;
    // Recomputes the scroll range after the zoom changed.
    virtual void UpdateScrollLayout() = 0;
    // Builds the text's drag image from the document's text stamp settings into its
    // textDragImage (with the text's extent) and attaches it to the pointer, so that the next
    // release drops the text. A text with an empty extent leaves no image and turns the tool
    // off (currentTool 0).
    virtual void AttachTextDragImage() = 0;
};
