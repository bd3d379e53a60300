#pragma once

#include <string>

namespace glyphrec {

// The engine hands out recognised text in GB18030, which holds all of Unicode; conversion to
// BIG5-HKSCS can then happen in place because no character grows on the way.
bool Utf8ToGb18030(const std::string& utf8, std::string& out);

// Converts a NUL-terminated GB18030 text in place: code mode 1 keeps GB18030, code mode 2
// gives BIG5-HKSCS with '?' for characters it lacks. Never writes past the terminating NUL.
bool ConvertInPlace(char* text, int codeMode);

// The longest prefix of a GB18030 text that fits maxBytes without splitting a character.
std::string TruncateGb18030(const std::string& text, size_t maxBytes);

// The longest prefix of a UTF-8 text that fits maxBytes without splitting a character.
std::string TruncateUtf8(const std::string& text, size_t maxBytes);

} // namespace glyphrec
