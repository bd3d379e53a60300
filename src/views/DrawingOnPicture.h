#pragma once

class CDrawing;
class CPictureBuffer;

// Paints the drawing into a 24-bit picture (rows bottom-up, as camera frames and photographs
// are kept), in the frame coordinates its strokes were drawn for. False for a picture of
// another depth, which is left alone.
bool PaintDrawingOnPicture(CDrawing& drawing, CPictureBuffer& picture);
