/*
 * Joins skin picture paths from the settings, adding no separator after the program folder, and
 * loads images through a temporary so a failed read leaves a null image.
 */
#include "views/SkinPaths.h"

#include "config/ConfigFile.h"

#include <QImage>

QString SkinImagePath(const QString& programFolder, const CConfigFile& config, const QString& key) {
    return programFolder + config.GetString(QStringLiteral("SKIN_PATH"), QStringLiteral("SkinPath")) +
           u'/' + config.GetString(QStringLiteral("SKIN_PATH"), key);
}

void LoadBitmapFile(QImage& bitmap, const QString& path) {
    bitmap = QImage();
    QImage loaded;
    if (loaded.load(path))
        bitmap = std::move(loaded);
}
