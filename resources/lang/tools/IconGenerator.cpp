// Draws the pictures of the language modules: the toolbar strips (bitmaps 161, 162, 163),
// the menu icon strip (170), the application icon (128) and the hand cursor (175).
// The strips follow the order of toolbars/128.toolbar and toolbars/168.toolbar, so after
// changing a toolbar run this again and commit the pictures:
//   resources/lang/tools/make-pictures.sh
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Strip fills its image with this colour first, and Keyed writes it wherever a glyph covers too
// little of a pixel. A glyph must not paint with it on purpose, because such pixels could not be
// told from the background. The application icon, the cursor and the preview keep real alpha and
// never meet it.
const QColor kKey(77, 176, 236); // the strips' transparent colour
const QColor kInk(40, 52, 66);
const QColor kPaper(252, 252, 250);
const QColor kBlue(38, 110, 190);
const QColor kGreen(46, 150, 84);
const QColor kRed(206, 60, 50);
const QColor kYellow(240, 190, 60);
const QColor kGrey(120, 128, 138);

using Glyph = std::function<void(QPainter&)>;

// Widths are in units of the 32 x 32 box in which the glyphs are drawn, not in pixels, because
// Render scales the painter. The default 2.0 comes out 1.75 pixels wide in a 28-pixel strip and 1
// pixel wide in the 16-pixel menu strip.
QPen Pen(const QColor& c, qreal w = 2.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The outline runs clockwise from the top left and cuts the top right corner by 30 % of the width,
// which is 5.4 units on a page 18 wide. The two lines at the end draw the folded flap. The painter
// keeps this pen and brush afterwards, so callers set their own before drawing more shapes.
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Spreads the lines from the top edge of the rectangle to its bottom edge and stops the last one
// at half width, like the end of a paragraph. QRectF(7, 9, 10, 8) with 3 lines gives y = 9, 13 and
// 17, the last running only from x = 7 to 12.
void TextLines(QPainter& p, QRectF r, int count) {
    p.setPen(Pen(kGrey, 1.6));
    for (int i = 0; i < count; ++i) {
        // qMax keeps a single line from dividing by zero; it then sits at the top edge and is
        // drawn at half width, being also the last one.
        const qreal y = r.top() + i * r.height() / qMax(1, count - 1);
        p.drawLine(QPointF(r.left(), y), QPointF(i == count - 1 ? r.center().x() : r.right(), y));
    }
}

// The handle points to the lower right and is drawn first, so that the rim of the glass covers its
// inner end. With centre (19, 18) and radius 6 it runs from (23.5, 22.5) to (28.9, 27.9), so a
// larger radius or a centre further right soon leaves the 32-unit box.
void Magnifier(QPainter& p, QPointF centre, qreal radius, const QColor& glass = QColor(220, 238, 252)) {
    p.setPen(Pen(kInk, 3.2));
    const QPointF handle = centre + QPointF(radius * 0.75, radius * 0.75);
    p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
    p.setPen(Pen(kInk, 2.2));
    p.setBrush(glass);
    p.drawEllipse(centre, radius, radius);
}

// The two triangles mirror each other about x = 16, so a point moved in one needs its counterpart
// moved in the other: x = 12 and 23 on the right arrow match 20 and 9 on the left one.
void Arrow(QPainter& p, bool right, const QColor& colour) {
    p.setPen(Pen(colour.darker(130), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QPolygonF tri;
    if (right)
        tri << QPointF(12, 8) << QPointF(23, 16) << QPointF(12, 24);
    else
        tri << QPointF(20, 8) << QPointF(9, 16) << QPointF(20, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
}

// Fixes the angle where the arc ends and works back to its start, so the head always sits near the
// top. Clockwise ends at 60 degrees and starts at 60 + 230 = 290; counter-clockwise ends at 120
// and starts at -110, which is the mirror image. The middle of the ring stays free for a small
// picture drawn by the caller beforehand.
void CurvedArrow(QPainter& p, bool clockwise, const QColor& colour) {
    // A three-quarter circle with an arrow head at its end.
    const QRectF ring(6, 6, 20, 20);
    p.setPen(Pen(colour, 3.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles counter-clockwise from three o'clock; the arrow ends at the top.
    const qreal endDegrees = clockwise ? 60 : 120;
    const qreal spanDegrees = clockwise ? -230 : 230;
    const qreal startDegrees = endDegrees - spanDegrees;
    // drawArc takes sixteenths of a degree, and a negative span runs clockwise: the clockwise
    // arrow passes 4640 and -3680.
    p.drawArc(ring, int(startDegrees * 16), int(spanDegrees * 16));
    const qreal endAngle = qDegreesToRadians(endDegrees);
    // The sine is subtracted because y grows downwards on the screen while the angle counts
    // counter-clockwise. The 10 is half the ring's side and must change with it. At 60 degrees the
    // end lies at about (21, 7.3).
    const QPointF end(16 + 10 * qCos(endAngle), 16 - 10 * qSin(endAngle));
    // Direction of travel at the end of the arc, in screen coordinates.
    const QPointF t = clockwise ? QPointF(qSin(endAngle), qCos(endAngle))
                                : QPointF(-qSin(endAngle), -qCos(endAngle));
    // A quarter turn of the unit vector t, giving the direction across the arc in which the head
    // is spread.
    const QPointF n(-t.y(), t.x());
    QPolygonF head;
    // The tip lies 7 units ahead of the arc's end and the base 2 units behind it, 6 to either
    // side. Setting the base back hides the round cap of the stroke, which reaches 1.7 units past
    // the end.
    head << end + t * 7 << end + n * 6 - t * 2 << end - n * 6 - t * 2;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// The pixel size is also in units of the 32-unit box and loses its fraction, since QFont takes
// whole pixels. If the named font is not installed Qt substitutes another, so the letters can
// differ between machines.
void Letter(QPainter& p, QRectF r, const QString& text, const QColor& colour, qreal pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(pixelSize));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// Flat caps keep the dashes at their own length; round or square ones would add half a pen width
// at both ends and narrow the gaps.
void DashedRect(QPainter& p, QRectF r) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 2.0, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawRect(r);
}

// Walks round the centre in 16 steps of 22.5 degrees, with radius 14 on even steps (teeth) and
// 10.5 on odd ones (gaps). A step adds two corners at the same radius, so the line joining one
// step to the next becomes the radial flank of a tooth: from about (28.9, 21.4) in to (25.7, 20.0)
// after the first.
void Gear(QPainter& p) {
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = 2 * M_PI * i / (teeth * 2);
        const qreal a1 = 2 * M_PI * (i + 1) / (teeth * 2);
        const qreal r = (i % 2 == 0) ? 14 : 10.5;
        const QPointF p0(16 + r * qCos(a0), 16 + r * qSin(a0));
        const QPointF p1(16 + r * qCos(a1), 16 + r * qSin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    // The hole is cut out of the path instead of being painted over, so the background shows
    // through it in whichever image the gear ends up.
    hole.addEllipse(QPointF(16, 16), 4.5, 4.5);
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(kGrey.lighter(130));
    p.drawPath(gear.subtracted(hole));
}

void Camera(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(QColor(70, 78, 90));
    p.drawRoundedRect(QRectF(3, 10, 26, 17), 3, 3);
    p.drawRect(QRectF(10, 6, 10, 5));
    p.setBrush(QColor(200, 220, 240));
    p.drawEllipse(QPointF(16, 18.5), 6, 6);
    p.setBrush(kBlue.darker(120));
    p.drawEllipse(QPointF(16, 18.5), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(25, 13.5), 1.6, 1.6);
}

// Shared by the toolbar glyph and the mouse cursor, which differ only in colours and line width. A
// change of shape here also moves what lies under the cursor's hotspot.
void Hand(QPainter& p, const QColor& skin, const QColor& line, qreal width) {
    // An open palm: four fingers, the thumb to the left, drawn as one outline.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(9, 14, 16, 15), 6, 6);
    // Left edge, top and length of the fingers, from left to right. Top plus length gives 18 or
    // 19, below the palm's upper edge at 14, so that the fingers are rooted in the palm.
    const qreal fingers[4][3] = {{9.5, 7, 12}, {13.5, 4, 14}, {17.5, 5, 13}, {21.5, 8, 11}};
    for (const auto& f : fingers)
        hand.addRoundedRect(QRectF(f[0], f[1], 3.6, f[2]), 1.8, 1.8);
    // The thumb is laid out along the x axis and then placed by the transform, which turns a point
    // first and shifts it afterwards although the calls read the other way round. Its outer end
    // lands near (3.6, 13.6) and its inner end near (10.7, 20.7), inside the palm.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-2, -1.8, 10, 3.6), 1.8, 1.8);
    QTransform turn;
    turn.translate(5, 15);
    turn.rotate(45);
    hand = hand.united(turn.map(thumb)).simplified();
    p.setPen(Pen(line, width));
    p.setBrush(skin);
    p.drawPath(hand);
    p.setPen(Pen(line, width * 0.8));
    for (const auto& f : fingers)
        p.drawLine(QPointF(f[0] + 1.8, f[1] + f[2] - 2), QPointF(f[0] + 1.8, f[1] + f[2] + 0.5));
}

// The keys are the command numbers that the toolbar files list, and Strip looks pictures up by
// them, so a new toolbar command needs an entry here. A glyph draws in a 32 x 32 box with y
// downwards. Render gives it a fresh painter, so it may leave pen, brush and font changed, but it
// cannot count on settings from another glyph.
QMap<int, Glyph> Glyphs() {
    QMap<int, Glyph> g;
    g[57600] = [](QPainter& p) { Page(p, QRectF(7, 3, 18, 26)); };
    g[57601] = [](QPainter& p) {
        p.setPen(Pen(kYellow.darker(150), 1.5));
        p.setBrush(kYellow.darker(115));
        p.drawRoundedRect(QRectF(3, 7, 24, 19), 2, 2);
        QPolygonF front;
        front << QPointF(7, 13) << QPointF(30, 13) << QPointF(26, 27) << QPointF(3, 27);
        p.setBrush(kYellow);
        p.drawPolygon(front);
    };
    g[57603] = [](QPainter& p) {
        p.setPen(Pen(kBlue.darker(150), 1.5));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2.5, 2.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(210, 220, 232));
        p.drawRect(QRectF(8, 18, 16, 10));
        p.setBrush(kBlue.darker(150));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(18, 6, 3, 5));
    };
    // Held in a variable because two commands show the same picture.
    const Glyph print = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(160, 168, 178));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 19, 14, 10));
        TextLines(p, QRectF(12, 23, 8, 3), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
    };
    g[57607] = print;
    g[1043] = print;
    // The magnifier comes last so that its opaque glass covers the page and the text beneath it.
    g[57609] = [](QPainter& p) {
        Page(p, QRectF(4, 3, 18, 24));
        TextLines(p, QRectF(7, 9, 10, 8), 3);
        Magnifier(p, QPointF(19, 18), 6);
    };
    g[57643] = [](QPainter& p) { CurvedArrow(p, false, kBlue); };
    g[57644] = [](QPainter& p) { CurvedArrow(p, true, kBlue); };
    // The small page goes in first and the arrow over it. Green sets this pair of turn arrows
    // apart from the blue ones of 57643 and 57644, which have the same shape.
    g[32780] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(11, 11, 10, 13));
        CurvedArrow(p, false, kGreen);
    };
    g[32781] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(11, 11, 10, 13));
        CurvedArrow(p, true, kGreen);
    };
    g[32778] = [](QPainter& p) {
        p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF() << QPointF(13, 6) << QPointF(13, 26) << QPointF(3, 26));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF() << QPointF(19, 6) << QPointF(19, 26) << QPointF(29, 26));
    };
    // The same drawing as 32778 with x and y exchanged in the axis and in both triangles, so the
    // two should be changed together.
    g[32779] = [](QPainter& p) {
        p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF() << QPointF(6, 13) << QPointF(26, 13) << QPointF(26, 3));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF() << QPointF(6, 19) << QPointF(26, 19) << QPointF(26, 29));
    };
    g[32775] = [](QPainter& p) { DashedRect(p, QRectF(5, 7, 22, 18)); };
    g[32797] = [](QPainter& p) { Hand(p, QColor(250, 222, 190), kInk, 1.5); };
    g[32859] = [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 2.0, Qt::DashLine, Qt::RoundCap));
        p.drawEllipse(QRectF(4, 4, 24, 16));
        p.setPen(Pen(kInk, 2.0));
        // The tail starts on the loop's lower rim: at x = 11 the ellipse passes through y of about
        // 19.3.
        QPainterPath tail;
        tail.moveTo(11, 19);
        tail.cubicTo(8, 24, 14, 26, 12, 30);
        p.drawPath(tail);
    };
    g[1000] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(QColor(30, 40, 52));
        p.drawRoundedRect(QRectF(3, 5, 26, 18), 2, 2);
        p.drawLine(QPointF(16, 23), QPointF(16, 27));
        p.drawLine(QPointF(10, 28), QPointF(22, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 200, 120));
        p.drawPolygon(QPolygonF() << QPointF(6, 20) << QPointF(13, 11) << QPointF(18, 17)
                                  << QPointF(21, 14) << QPointF(26, 20));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(23.5, 9.5), 2.3, 2.3);
    };
    g[32807] = [](QPainter& p) { Camera(p); };
    // Drawing on the picture: a red stroke across a picture and the pen that drew it.
    g[63050] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3, 8, 22, 18), 2, 2);
        QPainterPath stroke(QPointF(7, 21));
        stroke.cubicTo(QPointF(10, 11), QPointF(14, 26), QPointF(19, 15));
        p.setPen(Pen(kRed, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stroke);
        // The pen is drawn lying along the x axis with its tip at (-9, 0), then turned and moved
        // as a whole. The tip lands near (16.6, 16.4), close to the end of the red stroke at (19,
        // 15). Without save and restore, anything added below would be turned as well.
        p.save();
        p.translate(23, 10);
        p.rotate(-45);
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(kYellow);
        p.drawRect(QRectF(-5, -2.6, 14, 5.2));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(-5, -2.6), QPointF(-9, 0), QPointF(-5, 2.6)}));
        p.restore();
    };
    // Automatic capture: the camera with a green "A" badge.
    g[62950] = [](QPainter& p) {
        // The camera moves up and to the left to make room for the badge. The restore must come
        // before the badge, whose disc and letter box both span 15 to 31 in unshifted coordinates.
        p.save();
        p.translate(-2, -3);
        Camera(p);
        p.restore();
        p.setPen(Pen(kGreen.darker(140), 1.4));
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(23, 23), 8, 8);
        Letter(p, QRectF(15, 15, 16, 16), QStringLiteral("A"), Qt::white, 12);
    };
    // Record Video: a film camera with a red recording dot.
    g[63100] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(QColor(70, 78, 90));
        p.drawRoundedRect(QRectF(2, 10, 19, 14), 2.5, 2.5);
        QPolygonF lens;
        lens << QPointF(21, 15) << QPointF(29, 10.5) << QPointF(29, 23.5) << QPointF(21, 19);
        p.drawPolygon(lens);
        p.setPen(Pen(kRed.darker(140), 1.2));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(8.5, 6.5), 4.5, 4.5);
    };
    // Record Sound: a microphone on its stand.
    g[63101] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(kGrey.lighter(130));
        p.drawRoundedRect(QRectF(11, 3, 10, 16), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(kInk, 2.0));
        QPainterPath cradle;
        // With both control points at y = 25 the curve's lowest point is (13 + 75 + 75 + 13) / 8 =
        // 22, exactly where the stand begins. Moving the cradle means moving the stand's upper end
        // too.
        cradle.moveTo(7, 13);
        cradle.cubicTo(7, 25, 25, 25, 25, 13);
        p.drawPath(cradle);
        p.drawLine(QPointF(16, 22), QPointF(16, 27));
        p.drawLine(QPointF(11, 28), QPointF(21, 28));
    };
    // Compare: two pictures side by side, the left one live (a red dot).
    g[63102] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(QColor(200, 220, 240));
        p.drawRect(QRectF(2, 7, 13, 18));
        p.setBrush(kPaper);
        p.drawRect(QRectF(17, 7, 13, 18));
        TextLines(p, QRectF(19, 10, 9, 12), 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        QPolygonF hill;
        hill << QPointF(3, 24) << QPointF(8, 16) << QPointF(14, 24);
        p.drawPolygon(hill);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(6, 11), 2, 2);
    };
    g[32792] = [](QPainter& p) { Gear(p); };
    // Presenting. Full screen: a dark screen with four corner arrows pointing outwards.
    g[63000] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(QColor(30, 40, 52));
        p.drawRoundedRect(QRectF(5, 7, 22, 16), 2, 2);
        p.setPen(Pen(kYellow, 2.2));
        // The two arrays are read by the same index and must keep the same order. From its corner
        // an arrow gets two barbs of 6 units along the edges and a shaft running inwards: the
        // first goes from (3, 4) to (9, 4), (3, 10) and (8, 9).
        const QPointF corners[] = {{3, 4}, {29, 4}, {29, 26}, {3, 26}};
        const QPointF inward[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            const QPointF c = corners[i];
            const QPointF d = inward[i];
            p.drawLine(c, c + QPointF(d.x() * 6, 0));
            p.drawLine(c, c + QPointF(0, d.y() * 6));
            p.drawLine(c, c + d * 5);
        }
    };
    // Full screen on the next screen: two screens and an arrow from the first to the second.
    g[63006] = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2, 8, 13, 10), 1.5, 1.5);
        p.setBrush(QColor(30, 40, 52));
        p.drawRoundedRect(QRectF(16, 12, 14, 11), 1.5, 1.5);
        p.drawLine(QPointF(23, 23), QPointF(23, 27));
        p.drawLine(QPointF(19, 28), QPointF(27, 28));
        p.setPen(Pen(kGreen, 2.4));
        p.drawLine(QPointF(7, 4), QPointF(21, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF() << QPointF(20, 0) << QPointF(26, 4) << QPointF(20, 8));
    };
    // Freeze: a snowflake of three crossed bars with small branches, in ice blue.
    g[63001] = [](QPainter& p) {
        const QColor ice(40, 140, 220);
        p.setPen(Pen(ice, 2.6));
        const QPointF c(16, 16);
        for (int i = 0; i < 6; ++i) {
            const qreal a = qDegreesToRadians(90.0 + 60.0 * i);
            const QPointF d(qCos(a), -qSin(a));
            const QPointF n(-d.y(), d.x());
            p.drawLine(c, c + d * 13);
            const QPointF b = c + d * 8;
            p.drawLine(b, b + (d + n) * 3.5);
            p.drawLine(b, b + (d - n) * 3.5);
        }
    };
    // Turning the live picture: the little live screen of the view switch under a turn arrow.
    const auto LiveScreen = [](QPainter& p) {
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(QColor(30, 40, 52));
        p.drawRoundedRect(QRectF(10, 11, 12, 10), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 200, 120));
        p.drawPolygon(QPolygonF() << QPointF(11, 20) << QPointF(15, 15) << QPointF(18, 18) << QPointF(21, 20));
    };
    // LiveScreen is captured by value because the stored function outlives this call; a reference
    // to the local lambda would dangle once Glyphs returns.
    g[63002] = [LiveScreen](QPainter& p) {
        LiveScreen(p);
        CurvedArrow(p, true, kBlue);
    };
    g[63003] = [LiveScreen](QPainter& p) {
        LiveScreen(p);
        CurvedArrow(p, false, kBlue);
    };
    // Mirroring the live picture: a dark and a light half about a dashed axis, a live screen each.
    g[63004] = [](QPainter& p) {
        p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
        p.setPen(Pen(kInk, 1.4));
        p.setBrush(QColor(30, 40, 52));
        p.drawRoundedRect(QRectF(2, 8, 11, 16), 1.5, 1.5);
        p.setBrush(QColor(120, 200, 120));
        p.drawPolygon(QPolygonF() << QPointF(4, 21) << QPointF(10, 12) << QPointF(10, 21));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(19, 8, 11, 16), 1.5, 1.5);
        p.setBrush(QColor(170, 220, 170));
        p.drawPolygon(QPolygonF() << QPointF(28, 21) << QPointF(22, 12) << QPointF(22, 21));
    };
    g[32799] = [](QPainter& p) {
        Magnifier(p, QPointF(13, 13), 9);
        p.setPen(Pen(kInk, 2.4));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
    };
    g[32793] = [](QPainter& p) {
        Magnifier(p, QPointF(13, 13), 9);
        p.setPen(Pen(kInk, 2.4));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
    };
    // The radius is one unit larger than in the two zoom glyphs to make room for the text, and the
    // letter box is exactly the square round the glass.
    g[32795] = [](QPainter& p) {
        Magnifier(p, QPointF(13, 13), 10);
        Letter(p, QRectF(3, 3, 20, 20), QStringLiteral("1:1"), kInk, 9);
    };
    g[32851] = [](QPainter& p) { Arrow(p, false, kGreen); };
    g[32852] = [](QPainter& p) { Arrow(p, true, kGreen); };
    g[32876] = [](QPainter& p) {
        DashedRect(p, QRectF(3, 4, 26, 24));
        Letter(p, QRectF(3, 4, 26, 24), QStringLiteral("A"), kBlue, 20);
    };
    // The rear page is drawn first so that the front one overlaps it.
    g[32872] = [](QPainter& p) {
        Page(p, QRectF(10, 2, 18, 22));
        Page(p, QRectF(4, 8, 18, 22));
        Letter(p, QRectF(4, 12, 16, 18), QStringLiteral("A"), kBlue, 16);
    };
    g[32874] = [](QPainter& p) {
        Page(p, QRectF(4, 3, 18, 25));
        TextLines(p, QRectF(7, 10, 11, 10), 4);
        p.setPen(Pen(kBlue.darker(150), 1.2));
        p.setBrush(kBlue);
        p.drawRect(QRectF(17, 17, 12, 12));
        p.setBrush(kPaper);
        p.drawRect(QRectF(20, 17, 6, 4));
    };
    g[32873] = [](QPainter& p) {
        Page(p, QRectF(3, 3, 18, 25));
        TextLines(p, QRectF(6, 10, 11, 12), 4);
        Magnifier(p, QPointF(19, 18), 6);
    };
    g[32846] = [](QPainter& p) {
        p.setPen(Pen(kBlue.darker(140), 1.5));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), Qt::white, 20);
    };
    g[57664] = [](QPainter& p) {
        p.setPen(Pen(kBlue.darker(140), 1.5));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("i"), Qt::white, 20);
    };
    return g;
}

// Draws a glyph with real alpha at `size` pixels.
QImage Render(const Glyph& glyph, int size) {
    // QPainter composes in premultiplied form; the conversion at the end stores colour apart from
    // coverage, which is the form the variants edit.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 32-unit box onto the image, so line widths shrink with the shapes: a 1.6-unit
    // outline is 1.4 pixels at size 28 and 0.8 at size 16.
    p.scale(size / 32.0, size / 32.0);
    glyph(p);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// 24-bit form: half-covered pixels are blended over a light toolbar grey and made opaque,
// the rest becomes the transparent key colour.
QImage Keyed(const QImage& argb) {
    QImage out(argb.size(), QImage::Format_RGB32);
    const QColor under(236, 238, 240);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            // A colour key has no partial transparency, so a pixel must become either background
            // or fully opaque. Raising the limit thins fine lines and lowering it thickens the
            // edges.
            if (c.alphaF() < 0.45) {
                out.setPixelColor(x, y, kKey);
                continue;
            }
            const qreal a = c.alphaF();
            // Ordinary "over" blending done by hand: kInk at half coverage gives red 40 * 0.5 +
            // 236 * 0.5 = 138. Under a toolbar much darker than this grey the edges would show as
            // a light fringe.
            QColor blended = QColor::fromRgbF(c.redF() * a + under.redF() * (1 - a),
                                              c.greenF() * a + under.greenF() * (1 - a),
                                              c.blueF() * a + under.blueF() * (1 - a));
            if (blended == kKey) // never produce the key colour by accident
                blended = blended.darker(101);
            out.setPixelColor(x, y, blended);
        }
    return out;
}

// Expects the alpha image from Render and must run before Keyed, otherwise it would shift the key
// colour too. Alpha is left alone, so the outline matches the normal strip.
QImage Hot(const QImage& argb) {
    // Under the mouse: a touch more light and saturation.
    QImage out = argb;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QColor c = out.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            float h, s, l, a;
            c.getHslF(&h, &s, &l, &a);
            // A saturation and lightness of 0.5 become 0.575 and 0.57. The caps are needed because
            // setHslF accepts nothing above 1, and lightness passes it from about 0.9 upwards.
            c.setHslF(h, qMin(1.0f, s * 1.15f), qMin(1.0f, l * 1.08f + 0.03f), a);
            out.setPixelColor(x, y, c);
        }
    return out;
}

// Squeezes brightness into the range 150 to 240, so that even black ink looks faded. Alpha is
// kept, and Keyed therefore cuts the same outline as for the normal strip.
QImage Disabled(const QImage& argb) {
    QImage out = argb;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QColor c = out.pixelColor(x, y);
            // Black gives 150 and white 240. For kBlue qGray returns 97, and 97 * 90 / 255 is 34
            // in whole numbers, so the pixel becomes 184.
            const int grey = 150 + qGray(c.rgb()) * 90 / 255;
            out.setPixelColor(x, y, QColor(grey, grey, grey, c.alpha()));
        }
    return out;
}

// Reads one decimal command number per line and keeps file order and duplicates, since the
// position in the list becomes the position in the strip. Lines that are not wholly a positive
// number are skipped and take up no cell. A file that cannot be opened gives an empty list, just
// like one without commands.
QList<int> ToolbarCommands(const QString& path) {
    QList<int> commands;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return commands;
    QTextStream in(&file);
    while (!in.atEnd()) {
        bool ok = false;
        const int id = in.readLine().trimmed().toInt(&ok);
        if (ok && id > 0)
            commands.append(id);
    }
    return commands;
}

// Makes one square cell per command, the cell at index i starting at x = i * size, so index 2 at
// size 28 starts at 56. The steps run Render, variant, Keyed, because the variants need real alpha
// and a clean colour. The list must not be empty, as an image of zero width is null; main checks
// this beforehand.
QImage Strip(const QList<int>& commands, int size, const QMap<int, Glyph>& glyphs,
             const std::function<QImage(const QImage&)>& variant) {
    QImage strip(size * int(commands.size()), size, QImage::Format_RGB32);
    strip.fill(kKey);
    QPainter p(&strip);
    for (int i = 0; i < commands.size(); ++i) {
        const auto glyph = glyphs.find(commands[i]);
        if (glyph == glyphs.end()) {
            // The cell stays in the key colour instead of being dropped, so the later pictures
            // keep their positions. The message is the only sign: the run still succeeds.
            std::fprintf(stderr, "no picture for command %d\n", commands[i]);
            continue;
        }
        p.drawImage(i * size, 0, Keyed(variant(Render(*glyph, size))));
    }
    return strip;
}

// Drawn anew for the requested size instead of being scaled from one bitmap, which keeps edges
// sharp. The result goes out with its alpha and does not pass through Keyed.
QImage AppIcon(int size) {
    // A document camera: a page on the desk under a lamp arm with the camera head.
    const Glyph glyph = [](QPainter& p) {
        QLinearGradient desk(0, 0, 0, 32);
        desk.setColorAt(0, QColor(58, 124, 200));
        desk.setColorAt(1, QColor(28, 72, 140));
        p.setPen(Qt::NoPen);
        p.setBrush(desk);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.setPen(Pen(QColor(30, 40, 52), 0.8));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF() << QPointF(5, 26) << QPointF(20, 26) << QPointF(22, 15)
                                  << QPointF(9, 15));
        p.setPen(Pen(QColor(150, 160, 170), 0.9));
        // Each text line starts 0.6 units further left than the one above it, leaning with the
        // slanted page.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(9.5 - i * 0.6, 18 + i * 2.4), QPointF(18.5 - i * 0.3, 18 + i * 2.4));
        p.setPen(Pen(QColor(225, 230, 236), 2.2));
        // The arm goes in before the camera head, which then covers the arm's end at (17, 6).
        p.drawLine(QPointF(26, 27), QPointF(26, 8));
        p.drawLine(QPointF(26, 8), QPointF(17, 6));
        p.setPen(Pen(QColor(30, 40, 52), 1.0));
        p.setBrush(QColor(60, 66, 76));
        p.drawRoundedRect(QRectF(11, 4, 8, 5), 1.5, 1.5);
        p.setBrush(QColor(140, 210, 255));
        p.drawEllipse(QPointF(15, 9.5), 1.8, 1.8);
        p.setBrush(QColor(225, 230, 236));
        p.drawRoundedRect(QRectF(22, 26, 8, 3), 1, 1);
    };
    return Render(glyph, size);
}

// At 32 pixels one drawing unit is one pixel, so the hotspot (15, 15) is a point in the upper part
// of the palm. A PNG has no field for a hotspot, so it travels as text entries in the file;
// another image size would need other numbers here.
QImage HandCursor() {
    QImage image = Render([](QPainter& p) { Hand(p, Qt::white, Qt::black, 1.4); }, 32);
    image.setText(QStringLiteral("HotspotX"), QStringLiteral("15"));
    image.setText(QStringLiteral("HotspotY"), QStringLiteral("15"));
    return image;
}

// Always writes PNG, whatever the path's extension. It does not create folders, so a missing
// target folder ends up here as a failure.
bool Save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Returns 2 for wrong usage, 1 when a toolbar list is empty or a picture could not be written, and
// 0 otherwise, even if a command had no glyph.
int main(int argc, char** argv) {
    // Needed although no window opens: Qt's font handling, which Letter relies on, requires a
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: IconGenerator <resources/lang/common>\n");
        return 2;
    }
    const QDir common(QString::fromLocal8Bit(argv[1]));
    const auto glyphs = Glyphs();
    const auto identity = [](const QImage& i) { return i; };
    // The variable's value is the path of the preview file. This branch returns before the toolbar
    // files are read and writes nothing else, but the folder argument is still required. Glyphs
    // appear in ascending order of command number, the order in which QMap iterates.
    if (qEnvironmentVariableIsSet("ICON_PREVIEW")) {
        // Every glyph at 64 pixels in one row, for looking at the drawings.
        QImage preview(64 * int(glyphs.size()), 64, QImage::Format_ARGB32);
        preview.fill(Qt::white);
        QPainter p(&preview);
        int i = 0;
        for (const auto& glyph : glyphs)
            p.drawImage(64 * i++, 0, Render(glyph, 64));
        p.end();
        return Save(preview, qEnvironmentVariable("ICON_PREVIEW")) ? 0 : 1;
    }
    const QList<int> main = ToolbarCommands(common.filePath(QStringLiteral("toolbars/128.toolbar")));
    const QList<int> menu = ToolbarCommands(common.filePath(QStringLiteral("toolbars/168.toolbar")));
    // Stops before the first write, so a wrong folder argument does not replace existing strips
    // with empty ones.
    if (main.isEmpty() || menu.isEmpty()) {
        std::fprintf(stderr, "toolbar files not found under %s\n", argv[1]);
        return 1;
    }
    // The three 28-pixel strips come from the same list, so a given cell holds the same command in
    // each. Combining with &= still runs the later saves after a failure, so one run reports all
    // the paths that could not be written.
    bool ok = Save(Strip(main, 28, glyphs, identity), common.filePath(QStringLiteral("bitmaps/162.png")));
    ok &= Save(Strip(main, 28, glyphs, Hot), common.filePath(QStringLiteral("bitmaps/163.png")));
    ok &= Save(Strip(main, 28, glyphs, Disabled), common.filePath(QStringLiteral("bitmaps/161.png")));
    ok &= Save(Strip(menu, 16, glyphs, identity), common.filePath(QStringLiteral("bitmaps/170.png")));
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok &= Save(AppIcon(size), common.filePath(QStringLiteral("icons/128-%1.png").arg(size)));
    ok &= Save(HandCursor(), common.filePath(QStringLiteral("cursors/175.png")));
    return ok ? 0 : 1;
}
