#pragma once

#include <string>

namespace glyphrec {

// Checks before the helper process loads anything, so a bad data folder or a damaged language
// file gives a plain error instead of whatever the recogniser does with it.
bool CheckDataFolder(const std::string& folder, std::string& error);
bool CheckLanguageFiles(const std::string& folder, const std::string& languages, std::string& error);

// Whether bytes look like a Tesseract language archive: an entry count and an offset table
// whose offsets lie inside the file.
bool LooksLikeTrainedData(const std::string& header, unsigned long long fileSize);

} // namespace glyphrec
