#pragma once

#include <QPoint>
#include <QString>

// The text drag that area recognition starts in the image view (the document's
// textDragActive and the drag image that follows the mouse), as the recognition pane sees it.
class ITextDragState {
public:
    virtual ~ITextDragState() = default;
    virtual bool TextDragActive() const = 0;
    // The text of the last recognition, to be inserted on release.
    virtual QString DraggedText() const = 0;
    // Moves the drag image to a point on the screen.
    virtual void MoveDragImage(const QPoint& globalPos) = 0;
    // Ends the drag image and clears textDragActive.
    virtual void EndTextDrag() = 0;
};
