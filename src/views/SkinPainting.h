#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>

class QPainter;

// The pixel work behind the skinned controls, apart from the widgets.

// The system colours a button face borrows for its caption and its 3-D border.
struct SkinSystemColours {
    QColor buttonText{Qt::black};
    QColor highlight{Qt::white};     // the lit edge, and the lower copy of an embossed caption
    QColor light{0xe3, 0xe3, 0xe3};  // the inner lit edge of a double border
    QColor shadow{0xa0, 0xa0, 0xa0}; // the inner dark edge, and the upper embossed caption
    QColor darkShadow{0x69, 0x69, 0x69};
};

// Everything one face of a skinned button is drawn from.
struct SkinFaceRequest {
    QSize size;    // the client size
    QRegion shape; // the button's shape, its bounding box at (0, 0)
    QPoint centre; // centre of the shape's bounding box
    QColor colour; // the face colour when there is no skin image
    QImage skin;   // stretched over the face when not null
    bool enabled = true;
    bool pressed = false;
    int borderStyle = 1; // 2: double 3-D border; also how far a pressed caption moves
    QString caption;
    QFont font;
    SkinSystemColours system;
};

// Where the caption's bottom centre goes: the shape's centre lowered by half the font's
// height, moved right and down by the border style while pressed.
QPoint SkinCaptionAnchor(QPoint centre, int fontHeight, int borderStyle, bool pressed);

// The edge band of `shape` at distance d: the shape minus the shape moved by (d, d). A
// positive d gives the top-left band, a negative d the bottom-right band.
QRegion SkinEdgeBand(const QRegion& shape, int d);

// One face: the skin image (or black with the shape in `colour`), the caption (embossed
// when disabled) and the raised or sunken border.
QImage RenderSkinButtonFace(const SkinFaceRequest& request);

// The tool band's background: `skin` tiled across from x = 0 while x <= width, each tile
// taken from the skin's row 1 on; then the skin's top two rows over the band's top two rows
// and its row (height - 1) over the band's bottom row, when the skin is that tall.
void PaintSkinBand(QPainter& painter, const QImage& skin, int width, int height);
