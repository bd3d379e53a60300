#pragma once

#include "views/SkinPainting.h"

#include <QAbstractButton>
#include <QImage>
#include <QRegion>

#include <array>

// A push button of any shape whose four faces (normal, pressed, hover, disabled) come from
// skin images or from colours. Only presses inside the shape count; the hover face shows
// only while the pointer is inside it; a double-click counts as a second press.
class CSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Face { Normal, Pressed, Hover, Disabled, FaceCount };

    explicit CSkinButton(QWidget* parent = nullptr);

    // Shapes and places the button: `region` (any position) becomes its shape with the
    // shape's bounding box moved to (x, y) in the parent. `id` names the control "c<id>".
    void Create(const QString& caption, int x, int y, const QRegion& region, int id,
                int borderStyle, const QColor& normal, const QColor& pressed, const QColor& hover,
                const QColor& disabled);
    // Loads the four face pictures; faces whose file cannot be read keep their colour.
    void SetSkinImages(const QString& normal, const QString& pressed, const QString& hover,
                       const QString& disabled);

    bool IsHover() const { return hover; }
    int BorderStyle() const { return borderStyle; }
    QRegion Shape() const { return region; }
    Face CurrentFace() const;
    // The rendered face (rebuilt when needed); the widget paints exactly this.
    QImage FaceImage(Face face);

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TrackPointer(const QPoint& pos);
    void RebuildFaces();

    bool skinned = false;
    int borderStyle = 1;
    std::array<QColor, FaceCount> faceColours;
    std::array<QImage, FaceCount> stateBitmaps;
    std::array<QImage, FaceCount> skinImages;
    QPoint centre;
    bool pressed = false;
    bool hover = false;
    QRegion region;
    bool rebuild = true;
    QString renderedCaption; // the caption the faces were rendered with
};
