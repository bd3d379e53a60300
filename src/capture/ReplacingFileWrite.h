#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Writes `data` to a new file beside `path` and renames it over `path` only once every byte
// is written and the file is closed, so a full disk or a folder without write access never
// leaves a half-written file under the final name. False on failure, with the system's
// error number in `errorCode`; the partial file is removed.
bool WriteFileReplacing(const QString& path, const std::vector<std::uint8_t>& data, int& errorCode);
// The partial file's path for `path`: in the same folder, with a short name of fixed length.
QString PartialPathFor(const QString& path);
