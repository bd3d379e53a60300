#include "document/doc/FolderListing.h"

#include "document/PictureTypes.h"

#include <QDir>

std::vector<PictureEntry> ListPictureFiles(const QString& folder) {
    std::vector<PictureEntry> entries;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (typeFromName(name) == kTypeNone)
            continue;
        // The name keeps its letter case: on this file system a lower-cased name is another file.
        entries.push_back(PictureEntry::FromPath(dir.filePath(name)));
    }
    return entries;
}
