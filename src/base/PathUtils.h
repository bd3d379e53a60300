#pragma once

#include <QString>

// Path helpers. A path separator is '/'; a backslash is an ordinary character
// of a file name on this system.

// Creates the folder and its missing parents from the top down. A path without a separator
// is never created and counts as success; a path ending in '/' reports false once its folder
// exists (its last step creates the same folder twice). Callers ignore the result.
bool EnsureFolder(const QString& path);

// The user's documents folder followed by '/', or empty when the system has none.
QString DocumentsFolder();

// Splits at the last '/': the folder before it (without the separator) and the name after
// it. Without a separator both outputs become empty and the result is false.
bool SplitPath(const QString& path, QString& folder, QString& fileName);

// The one name a file given from outside (the command line, a hand-off) is listed under: the
// absolute path with "." and ".." steps and doubled separators removed, as the file dialogs and
// the folder listing name files (symbolic links are kept, as they do). Empty stays empty.
QString CleanAbsolutePath(const QString& path);
