/*
 * Paints the tool band from a skin image that is read lazily: setting a path only marks the image
 * stale, and the next paint or SkinImage() call reads it.
 */
#include "views/SkinRebar.h"

#include "views/SkinPaths.h"
#include "views/SkinPainting.h"

#include <QPainter>

CSkinRebar::CSkinRebar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("toolBand"));
    setMovable(false);
    setFloatable(false);
    setContentsMargins(2, 2, 2, 2);
}

void CSkinRebar::SetSkinImagePath(const QString& path) {
    skinPath = path;
    skinLoaded = false;
    update();
}

const QImage& CSkinRebar::SkinImage() {
    if (!skinLoaded) {
        LoadBitmapFile(skin, skinPath);
        // Set even when the load failed, so a bad path is not read again on every paint.
        skinLoaded = true;
    }
    return skin;
}

void CSkinRebar::paintEvent(QPaintEvent* event) {
    if (SkinImage().isNull()) {
        QToolBar::paintEvent(event); // no skin: the style's own band
        return;
    }
    QPainter painter(this);
    PaintSkinBand(painter, skin, width(), height());
}
