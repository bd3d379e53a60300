#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// The picture that follows the mouse while recognised text is dragged to the recognition
// pane: the text in pure red on pure green, green being the transparent colour. At most 100
// lines are measured; the height counts the lines before the first empty one, plus one.
QImage BuildTextDragImage(const QString& text, const QFont& font);

// The drag colours.
constexpr QRgb kTextDragBackground = 0xFF00FF00;
constexpr QRgb kTextDragInk = 0xFFFF0000;
