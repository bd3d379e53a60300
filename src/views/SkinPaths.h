#pragma once

#include <QString>

class CConfigFile;
class QImage;

// Where the skin's pictures lie and how they are read: the skinned controls and the frame
// share these.

// programFolder + SKIN_PATH/SkinPath + "/" + SKIN_PATH/<key>; nothing is verified.
QString SkinImagePath(const QString& programFolder, const CConfigFile& config, const QString& key);

// Replaces the picture in `bitmap` by the one in the file; on failure it stays empty.
void LoadBitmapFile(QImage& bitmap, const QString& path);
