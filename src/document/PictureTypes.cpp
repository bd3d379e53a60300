/*
 * Maps a file name to a picture type number, ignoring letter case; an unrecognised name gives
 * kTypeNone.
 */
#include "document/PictureTypes.h"

// The ending alone decides, so "scan.JPEG" and a plain "jpg" both give kTypeJpg.
int typeFromName(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String("bmp")))
        return kTypeBmp;
    if (lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg")))
        return kTypeJpg;
    if (lower.endsWith(QLatin1String("png")))
        return kTypePng;
    if (lower.endsWith(QLatin1String("tif")) || lower.endsWith(QLatin1String("tiff")))
        return kTypeTif;
    return kTypeNone;
}

int typeFromExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return kTypeNone;
    // Three letters cover the longer spellings: "a.jpeg" is read as "jpe", "a.jfif" as "jfi" and
    // "a.tiff" as "tif".
    const QString prefix = path.mid(dot + 1, 3).toLower();
    if (prefix == QLatin1String("bmp"))
        return kTypeBmp;
    if (prefix == QLatin1String("jpg") || prefix == QLatin1String("jpe") || prefix == QLatin1String("jfi"))
        return kTypeJpg;
    if (prefix == QLatin1String("png"))
        return kTypePng;
    if (prefix == QLatin1String("tif"))
        return kTypeTif;
    return kTypeNone;
}
