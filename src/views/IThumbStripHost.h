#pragma once

// What the strip's logic needs of the widget that shows it.
class IThumbStripHost {
public:
    virtual ~IThumbStripHost() = default;

    // The width thumbnails may take: the client area without the vertical scroll bar.
    virtual int ThumbClientWidth() const = 0;
    // The item at the top of the visible part; -1 when it cannot be told.
    virtual int TopVisibleItem() const = 0;
    // How many items the visible part holds at most (a row partly in view counts).
    virtual int VisibleItemCount() const = 0;
    virtual int ScrollValue() const = 0;
    virtual int ScrollMaximum() const = 0;
    virtual void ScrollToItem(int index) = 0;
    // Lays the items out for thumbnails of this size.
    virtual void ApplyBoxSize(int width, int height) = 0;
};
