#pragma once

#include <QString>

// The name without the extension of its last part (the text before the last '.' of the
// file name); the whole name when the file name has no '.'.
QString WithoutExtension(const QString& name);

// The name the save prompt proposes: the path name without its extension; with `replace`
// and no path name, the title without its extension, or "UntitledImage" when the title holds
// a character that cannot stand in a file name (#, %, ;, / or backslash).
QString ProposeSaveName(const QString& pathName, const QString& title, bool replace);

// The picture type the write step encodes a name as: from its extension, "tmp" as BMP;
// 0 when there is no extension or no known one.
int WriteTypeForName(const QString& name);
