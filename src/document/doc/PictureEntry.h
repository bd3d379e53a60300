#pragma once

#include <QString>

// One picture met during the run: its full path, its file name, and a flag the thumbnail
// strip keeps for its own use.
struct PictureEntry {
    QString path;
    QString name; // the text after the last '/'; empty when the path has none
    bool flag = false;

    static PictureEntry FromPath(const QString& path);
    bool operator==(const PictureEntry&) const = default;
};
