/*
 * Draws a shaped button from four pre-rendered face images and tracks the pointer against its
 * shape. Create, SetSkinImages and changes of size, font, palette or parent only mark the faces
 * stale; FaceImage renders them again when one is next needed. Mouse events update the pressed and
 * hover flags, and CurrentFace chooses the image that paintEvent draws.
 */
#include "views/SkinButton.h"

#include "views/SkinPaths.h"

#include <QMouseEvent>
#include <QPainter>

CSkinButton::CSkinButton(QWidget* parent) : QAbstractButton(parent) {
    faceColours.fill(palette().color(QPalette::Button));
    setMouseTracking(true);
    // Hover is tracked by TrackPointer against the shape, so Qt's own hover handling for the whole
    // widget is turned off.
    setAttribute(Qt::WA_Hover, false);
}

void CSkinButton::Create(const QString& caption, int x, int y, const QRegion& shape, int id,
                         int style, const QColor& normal, const QColor& pressedColour,
                         const QColor& hoverColour, const QColor& disabled) {
    borderStyle = style;
    faceColours = {normal, pressedColour, hoverColour, disabled};
    const QRect box = shape.boundingRect();
    // Moved so that its bounding box starts at (0, 0), the widget coordinates that the mask and
    // hit tests use.
    region = shape.translated(-box.topLeft());
    const QRect local = region.boundingRect();
    // QRect::right() is left + width - 1, hence the + 1: a shape 80 wide starting at 0 has its
    // centre at x = 40.
    centre = QPoint(local.left() + (local.right() + 1 - local.left()) / 2,
                    local.top() + (local.bottom() + 1 - local.top()) / 2);
    if (id > 0)
        setObjectName(QStringLiteral("c%1").arg(id));
    setText(caption);
    setGeometry(QRect(QPoint(x, y), local.size()));
    setMask(region); // the window is the shape: nothing outside it is drawn or hit
    rebuild = true;
    update();
}

void CSkinButton::SetSkinImages(const QString& normal, const QString& pressedPath,
                                const QString& hoverPath, const QString& disabled) {
    const QString paths[FaceCount] = {normal, pressedPath, hoverPath, disabled};
    for (int i = 0; i < FaceCount; ++i)
        LoadBitmapFile(skinImages[size_t(i)], paths[i]);
    skinned = true;
    rebuild = true;
    update();
}

QSize CSkinButton::sizeHint() const {
    return region.isEmpty() ? QSize(80, 24) : region.boundingRect().size();
}

// Before a shape is set, the whole rectangle counts as the button.
bool CSkinButton::hitButton(const QPoint& pos) const {
    return region.isEmpty() ? rect().contains(pos) : region.contains(pos);
}

// The order matters: disabled wins over pressed, and pressed over hover.
CSkinButton::Face CSkinButton::CurrentFace() const {
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Pressed;
    return hover ? Hover : Normal;
}

// Renders all four faces from one request. Size, shape, caption, font and system colours are
// shared; only colour, skin and the enabled and pressed flags change in the loop.
void CSkinButton::RebuildFaces() {
    SkinFaceRequest request;
    request.size = size();
    request.shape = region.isEmpty() ? QRegion(rect()) : region;
    request.centre = region.isEmpty() ? rect().center() : centre;
    request.borderStyle = borderStyle;
    request.caption = text();
    // The caption uses the parent's font when there is a parent, which is why changeEvent also
    // watches for a new parent.
    request.font = parentWidget() ? parentWidget()->font() : font();
    const QPalette colours = palette();
    request.system.buttonText = colours.color(QPalette::ButtonText);
    request.system.highlight = colours.color(QPalette::Light);
    request.system.light = colours.color(QPalette::Midlight);
    request.system.shadow = colours.color(QPalette::Dark);
    request.system.darkShadow = colours.color(QPalette::Shadow);
    for (int i = 0; i < FaceCount; ++i) {
        request.colour = faceColours[size_t(i)];
        request.skin = skinned ? skinImages[size_t(i)] : QImage();
        request.enabled = i != Disabled;
        request.pressed = i == Pressed;
        stateBitmaps[size_t(i)] = RenderSkinButtonFace(request);
    }
    renderedCaption = request.caption;
    rebuild = false;
}

QImage CSkinButton::FaceImage(Face face) {
    // The caption is compared because setText leaves the rebuild flag alone.
    if (rebuild || text() != renderedCaption)
        RebuildFaces();
    return stateBitmaps[size_t(face)];
}

void CSkinButton::paintEvent(QPaintEvent*) {
    const QImage face = FaceImage(CurrentFace());
    QPainter painter(this);
    if (!region.isEmpty())
        painter.setClipRegion(region);
    painter.drawImage(rect(), face);
}

void CSkinButton::mousePressEvent(QMouseEvent* event) {
    // Differs from isDown(), which turns false when the pointer is dragged off the shape; this
    // flag holds until release.
    pressed = true;
    QAbstractButton::mousePressEvent(event);
}

void CSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click is a second press, so it gives a second click notification.
    mousePressEvent(event);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event); // emits clicked() for a release inside the shape
    pressed = false;
    TrackPointer(event->position().toPoint());
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // Hover is frozen during a press and catches up in mouseReleaseEvent, where the pointer may
    // have ended outside the shape.
    if (!pressed)
        TrackPointer(event->position().toPoint());
}

void CSkinButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    if (hover) {
        hover = false;
        repaint();
    }
}

// Repaints only when the pointer crosses the shape's edge, not on every move.
void CSkinButton::TrackPointer(const QPoint& pos) {
    const bool inside = hitButton(pos);
    if (inside == hover)
        return;
    hover = inside;
    repaint();
}

void CSkinButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // A change of enabled state needs no rebuild, since the disabled face is already among the
    // four.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ParentChange)
        rebuild = true;
}

void CSkinButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The faces are rendered at the widget's size, so the old images no longer fit.
    rebuild = true;
}
