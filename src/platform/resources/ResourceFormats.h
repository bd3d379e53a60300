#pragma once

#include "platform/resources/ResourceModule.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Readers of the text formats inside a language module (resources/lang/README.md describes
// them). Each reports unreadable lines into `problems` as "<where>:<line>: <what>" and
// skips them, so one bad line never hides the rest of a file.

// Resolves \n \r \t and \\ ; any other backslash stays as it is.
QString UnescapeText(QStringView text);

// "key<TAB>text" lines; blank lines and lines starting with '#' are skipped.
std::vector<std::pair<QString, QString>> ReadTsv(const QByteArray& utf8, const QString& where,
                                                  QStringList* problems);

// A menu structure (.menu) with the texts of one language (key = command id or popup path).
// Items marked "[code ...]" exist only in those languages, "[!code ...]" in all others.
std::optional<MenuTemplate> ReadMenu(const QByteArray& utf8, const QHash<QString, QString>& texts,
                                     const QString& languageCode, const QString& where,
                                     QStringList* problems);

// A toolbar structure (.toolbar): "size <width> <height>", then one command id or "---" per
// line.
std::optional<ToolbarTemplate> ReadToolbar(const QByteArray& utf8, const QString& where,
                                           QStringList* problems);

// A command's string is "status text\ntool tip"; without a second line the tool tip is the
// status text.
std::pair<QString, QString> SplitCommandString(const QString& text);
