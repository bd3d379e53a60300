/*
 * Line-oriented parsers that turn UTF-8 bytes into menu trees, toolbars and key/text pairs.
 * ReadMenu and ReadToolbar work on the trimmed lines of ContentLines, while ReadTsv splits its
 * input itself because blanks at the end of a text are content there. No state is kept between
 * calls; `where` is used only in messages, and a null `problems` drops them.
 */
#include "platform/resources/ResourceFormats.h"

#include <QRegularExpression>

namespace {

// The number counts from 1 over all raw lines, skipped ones included, so messages match what an
// editor shows.
struct Line {
    int number = 0;
    int indent = 0;
    QString text; // without indentation and trailing blanks
};

// Non-blank, non-comment lines of a structure file.
std::vector<Line> ContentLines(const QByteArray& utf8) {
    std::vector<Line> lines;
    const QStringList raw = QString::fromUtf8(utf8).split(u'\n');
    for (int i = 0; i < raw.size(); ++i) {
        QString text = raw[i];
        // This also removes the '\r' of files with CRLF line ends, as the split is at '\n' only.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        // A tab counts as one column, just like a space, so two spaces are deeper than one tab.
        int indent = 0;
        while (indent < text.size() && (text[indent] == u' ' || text[indent] == u'\t'))
            ++indent;
        text = text.mid(indent);
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        lines.push_back({i + 1, indent, text});
    }
    return lines;
}

void Report(QStringList* problems, const QString& where, int line, const QString& what) {
    if (problems)
        problems->append(QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(what));
}

// "[ch cht] rest" -> whether the line applies to `code`; strips the condition from `text`.
bool AppliesTo(QString& text, const QString& code, bool& malformed) {
    malformed = false;
    if (!text.startsWith(u'['))
        return true;
    const qsizetype close = text.indexOf(u']');
    if (close < 0) {
        malformed = true;
        return false;
    }
    QString condition = text.mid(1, close - 1).trimmed();
    // The condition is stripped even if the line turns out not to apply, because ReadMenu must
    // still see whether a popup is being skipped. "[!ch] 500 Ctrl+N" leaves "500 Ctrl+N" and
    // applies to every code but ch.
    text = text.mid(close + 1).trimmed();
    const bool negate = condition.startsWith(u'!');
    if (negate)
        condition.remove(0, 1);
    const QStringList codes =
        condition.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    // "[]" and "[!]" name no language and are reported rather than taken as "none" or "all".
    if (codes.isEmpty()) {
        malformed = true;
        return false;
    }
    const bool listed = codes.contains(code, Qt::CaseInsensitive);
    // The "!" covers the whole list: "[!ch cht]" excludes both codes.
    return negate ? !listed : listed;
}

// Returns 0 for text that is no number, is zero or negative, or overflows int. Callers can use 0
// as the failure mark since ids and sizes start at 1.
int PositiveNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

// Works left to right and consumes both characters of a known pair, so two backslashes followed by
// n give one backslash and an n, not a line break.
QString UnescapeText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has no partner and is copied as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'n')
            out.append(u'\n');
        else if (next == u'r')
            out.append(u'\r');
        else if (next == u't')
            out.append(u'\t');
        else if (next == u'\\')
            out.append(u'\\');
        else {
            // Only the backslash is copied; the character after it gets its own round of the loop.
            out.append(c);
            continue;
        }
        ++i;
    }
    return out;
}

std::vector<std::pair<QString, QString>> ReadTsv(const QByteArray& utf8, const QString& where,
                                                  QStringList* problems) {
    std::vector<std::pair<QString, QString>> entries;
    QString all = QString::fromUtf8(utf8);
    // A byte order mark left in place would become part of the first key.
    if (all.startsWith(QChar(0xfeff)))
        all.remove(0, 1);
    const QStringList lines = all.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Only the '\r' goes, since other trailing blanks belong to the text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // A tab in first place means an empty key. Only the first tab separates, so later ones
        // stay in the text.
        if (tab <= 0) {
            Report(problems, where, i + 1, QStringLiteral("expected key<TAB>text"));
            continue;
        }
        // Repeated keys are all returned in file order; the caller decides which one counts.
        entries.emplace_back(line.left(tab).trimmed(), UnescapeText(QStringView(line).mid(tab + 1)));
    }
    return entries;
}

std::optional<MenuTemplate> ReadMenu(const QByteArray& utf8, const QHash<QString, QString>& texts,
                                     const QString& languageCode, const QString& where,
                                     QStringList* problems) {
    // An open popup: its indentation, the vector that takes its children, and its path of keys.
    // Null items mark a popup whose contents are dropped.
    struct Level {
        int indent;
        std::vector<MenuItemTemplate>* items;
        QString path;
    };
    MenuTemplate menu;
    // The root's indent of -1 is below that of any line, so the root is never popped and back()
    // always exists.
    std::vector<Level> stack{{-1, &menu.items, QString()}};
    for (const Line& line : ContentLines(utf8)) {
        QString text = line.text;
        bool malformed = false;
        const bool applies = AppliesTo(text, languageCode, malformed);
        if (malformed) {
            Report(problems, where, line.number, QStringLiteral("bad language condition"));
            continue;
        }
        // Each line belongs to the nearest open popup with a smaller indent. After popups at 0 and
        // 2, a line at 2 closes the second and lands in the first. Closing must come before
        // appending: push_back may move the siblings, and a level still pointing into one of them
        // would dangle.
        while (stack.back().indent >= line.indent)
            stack.pop_back();
        if (!applies) {
            // A skipped popup must take its children with it: keep a sink level for them.
            if (text.startsWith(QStringLiteral("popup ")))
                stack.push_back({line.indent, nullptr, QString()});
            continue;
        }
        if (!stack.back().items)
            continue; // inside a popup of another language
        auto& items = *stack.back().items;
        const QString& parentPath = stack.back().path;
        MenuItemTemplate item;
        if (text == QStringLiteral("---")) {
            item.separator = true;
            items.push_back(std::move(item));
        } else if (text.startsWith(QStringLiteral("popup "))) {
            const QString key = text.mid(6).trimmed();
            // Popup texts are looked up by full path, so one key can serve under several parents:
            // "recent" inside "file" is "file/recent". A slash within a key would blur such paths
            // and is refused below.
            const QString path = parentPath.isEmpty() ? key : parentPath + u'/' + key;
            if (key.isEmpty() || key.contains(u'/')) {
                Report(problems, where, line.number, QStringLiteral("bad popup key"));
                continue;
            }
            item.text = texts.value(path);
            if (item.text.isEmpty()) {
                Report(problems, where, line.number, QStringLiteral("no text for popup ") + path);
                // The key stands in for a missing text, so the popup and its children stay
                // reachable.
                item.text = key;
            }
            items.push_back(std::move(item));
            stack.push_back({line.indent, &items.back().children, path});
        } else {
            const qsizetype space = text.indexOf(u' ');
            item.id = PositiveNumber(space < 0 ? text : text.left(space));
            // An item with id 0 must not get through, because IsPopup() would take it for a popup.
            if (item.id == 0) {
                Report(problems, where, line.number, QStringLiteral("expected a command id"));
                continue;
            }
            if (space > 0)
                item.shortcut = text.mid(space + 1).trimmed();
            item.text = texts.value(QString::number(item.id));
            if (item.text.isEmpty()) {
                Report(problems, where, line.number,
                       QStringLiteral("no text for command %1").arg(item.id));
                item.text = QString::number(item.id);
            }
            items.push_back(std::move(item));
        }
    }
    // A file whose lines all belong to other languages also counts as having no menu.
    if (menu.items.empty())
        return std::nullopt;
    return menu;
}

std::optional<ToolbarTemplate> ReadToolbar(const QByteArray& utf8, const QString& where,
                                           QStringList* problems) {
    ToolbarTemplate toolbar;
    for (const Line& line : ContentLines(utf8)) {
        if (line.text.startsWith(QStringLiteral("size "))) {
            const QStringList parts = line.text.mid(5).split(u' ', Qt::SkipEmptyParts);
            // The last size line decides: "size 16 15" sets both values, and a malformed one
            // resets both to 0 even after a good line.
            toolbar.buttonWidth = parts.size() == 2 ? PositiveNumber(parts[0]) : 0;
            toolbar.buttonHeight = parts.size() == 2 ? PositiveNumber(parts[1]) : 0;
            if (toolbar.buttonWidth == 0 || toolbar.buttonHeight == 0)
                Report(problems, where, line.number, QStringLiteral("expected size <w> <h>"));
        } else if (line.text == QStringLiteral("---")) {
            toolbar.commands.push_back(0);
        } else if (const int id = PositiveNumber(line.text); id > 0) {
            toolbar.commands.push_back(id);
        } else {
            Report(problems, where, line.number, QStringLiteral("expected a command id or ---"));
        }
    }
    // Commands without a usable size are given up, but a size without commands is a valid, empty
    // toolbar.
    if (toolbar.buttonWidth == 0 || toolbar.buttonHeight == 0)
        return std::nullopt;
    return toolbar;
}

// "Open a file\nOpen" gives status "Open a file" and tip "Open". Only the first line break splits;
// further ones stay in the tip.
std::pair<QString, QString> SplitCommandString(const QString& text) {
    const qsizetype newline = text.indexOf(u'\n');
    if (newline < 0)
        return {text, text};
    return {text.left(newline), text.mid(newline + 1)};
}
