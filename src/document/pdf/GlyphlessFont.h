#pragma once

#include <QByteArray>

// A TrueType font of two empty glyphs, embedded under the invisible text layer of exported
// pages: a viewer finds, selects and copies the words through the layer's Unicode map, and
// draws nothing, so one tiny font serves every script.
QByteArray GlyphlessFontData();
