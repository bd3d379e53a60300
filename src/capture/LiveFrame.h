#pragma once

#include "capture/CaptureFrame.h"
#include "capture/PageGeometry.h"

#include <cstdint>

class CPictureBuffer;

// The latest live frame as the frame callback keeps it: in the decoder's layout, with the
// page marker the frames get now. What the screen, the page search and automatic capture
// look at is converted here pixel by pixel, only where they look: a few hundred thousand
// pixels a refresh instead of the whole frame fifteen times a second. The pixels are those
// of the whole frame converted with the stream's matrix, the chroma of each pixel's own
// 2 x 2 (I420) or 2 x 1 (YUY2) cell, and the marker's bars in pure red on top.
class CLiveFrame {
public:
    CLiveFrame() = default;
    CLiveFrame(const CaptureFrame& frame, const PageRect& marker) : frame(frame), marker(marker) {}
    // A 24-bit bottom-up bitmap seen as a live frame (its marker, if any, already painted);
    // an empty frame for any other picture.
    static CLiveFrame OfBitmap(const CPictureBuffer& picture);

    int Width() const { return frame.width; }
    int Height() const { return frame.height; }
    const CaptureFrame& Frame() const { return frame; }
    const PageRect& Marker() const { return marker; }

    // The pixels at `columns` (each 0 .. width - 1, never descending) of the row `fromTop`
    // rows below the top, as B, G, R triples one after the other at `bgr`.
    void SampleRow(int fromTop, const int* columns, int count, std::uint8_t* bgr) const;

    // The grey levels at `columns` (as for SampleRow) of the row `fromTop` rows below the top, for a frame in a
    // decoder's layout: its own luma, Y, stretched to 0 .. 255 for a studio-range stream
    // (the luma of the converted pixel but for rounding and for colours too strong for
    // R, G, B), the marker's pixels at `markerLevel`. False, and nothing written, for a frame
    // of B, G, R pixels: the caller weighs those itself.
    bool SampleGreyRow(int fromTop, const int* columns, int count, std::uint8_t* grey, std::uint8_t markerLevel) const;

    // One pixel, as SampleRow gives it.
    void Pixel(int x, int fromTop, std::uint8_t* bgr) const { SampleRow(fromTop, &x, 1, bgr); }

private:
    // The marker's bars over samples of `size` bytes each, set to `value`.
    void PaintMarker(int fromTop, const int* columns, int count, std::uint8_t* samples, int size,
                     const std::uint8_t* value) const;

    CaptureFrame frame;
    PageRect marker; // rows counted from the bottom, as the bitmap's
};
