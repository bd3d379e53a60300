#pragma once

#include <string>

namespace glyphrec {

// Tesseract separates Chinese and Japanese characters by spaces that are not in the page;
// drops a space whose neighbours are both such characters. Korean keeps its word spaces.
std::string RemoveSpacesBetweenIdeographs(const std::string& utf8);

// Trailing spaces and line ends of one line of text removed.
std::string TrimLineEnd(const std::string& text);

} // namespace glyphrec
