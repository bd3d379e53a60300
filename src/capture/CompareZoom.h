#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The zoom and position of one picture in a pane of the side-by-side comparison. At zoom 1
// the picture fits the pane, centred; the wheel enlarges (up to kMaxZoom) or shrinks back
// to the fit about the point under the pointer, and a drag moves an enlarged picture, never
// so far that a gap opens between its edge and the pane's where the picture could fill it.
class CCompareZoom {
public:
    static constexpr double kStep = 1.25;
    static constexpr double kMaxZoom = 16.0;

    void SetPictureSize(QSizeF size);
    void SetPaneSize(QSizeF size);
    QSizeF PictureSize() const { return picture; }

    // One wheel notch per step: positive enlarges; `at` in pane coordinates stays over the
    // same picture point.
    void ZoomAt(QPointF at, int steps);
    void DragBy(QPointF delta);
    void Fit();

    double Zoom() const { return zoom; }
    // Pane pixels per picture pixel.
    double Scale() const;
    // Where the whole picture lands in the pane.
    QRectF Target() const;
    QPointF ToPicture(QPointF point) const; // a pane point in picture pixels

private:
    double FitScale() const;
    void Clamp();

    QSizeF picture;
    QSizeF pane;
    double zoom = 1.0;
    QPointF centre; // the picture point shown in the pane's centre, in picture pixels
};
