#pragma once

#include "document/doc/PictureEntry.h"

#include <QString>

#include <vector>

// The picture files of one folder (not its sub-folders): every file whose name ends in a
// picture type, in name order. Hidden files are left out.
std::vector<PictureEntry> ListPictureFiles(const QString& folder);
