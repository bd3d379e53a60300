/*
 * Splits a path at its last slash, so "/a/b.png" gets the name "b.png".
 */
#include "document/doc/PictureEntry.h"

PictureEntry PictureEntry::FromPath(const QString& path) {
    PictureEntry entry;
    entry.path = path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        entry.name = path.mid(slash + 1);
    return entry;
}
