#include "config/ConfigFile.h"

#include "base/ReplacingFile.h"

#include <QFile>

#include <limits>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(const QString& text, bool alsoLineBreaks) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto trimmable = [alsoLineBreaks](QChar c) {
        return IsBlank(c) || (alsoLineBreaks && (c == u'\r' || c == u'\n'));
    };
    while (begin < end && trimmable(text[begin]))
        ++begin;
    while (end > begin && trimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A line break inside a value would end its line in the file, and the rest would be read as
// a line of its own, possibly another key ("scan" CR LF "savePath = /elsewhere"). Each run of
// CR and LF becomes one tab: a tab is a list separator just like CR and LF, so the value's
// items stay the same, and the value stays on its line.
QString WithoutLineBreaks(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\r' && value[i] != u'\n') {
            result.append(value[i]);
            continue;
        }
        result.append(u'\t');
        while (i + 1 < value.size() && (value[i + 1] == u'\r' || value[i + 1] == u'\n'))
            ++i;
    }
    return result;
}

} // namespace

void ConfigEntry::SetValue(const QString& newValue) {
    value = newValue;
    items = CConfigFile::SplitItems(value);
}

QString ConfigEntry::GetItem(int index) const {
    if (index < 0 || index >= ItemCount())
        return {};
    return items[index];
}

int ConfigEntry::GetItemInt(int index) const { return CConfigFile::ParseInt(GetItem(index)); }

QStringList CConfigFile::SplitItems(const QString& value) {
    QStringList result;
    QString current;
    for (QChar c : value) {
        if (c == u',' || c == u'\n' || c == u'\r' || c == u'\t') {
            if (!current.isEmpty())
                result.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

int CConfigFile::ParseInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Blanks as the C library's decimal reading skips them.
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                     text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate as a negative number so INT_MIN is reachable; out-of-range values saturate
    // instead of overflowing.
    long long acc = 0;
    bool any = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        any = true;
        acc = acc * 10 + (text[i].unicode() - u'0');
        if (acc > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            acc = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
        ++i;
    }
    if (!any)
        return 0;
    if (negative)
        return static_cast<int>(-acc);
    if (acc > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(acc);
}

bool CConfigFile::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    sections.clear();
    utf16Text = bytes.size() >= 2 && bytes.size() % 2 == 0 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                static_cast<unsigned char>(bytes[1]) == 0xFE;

    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
    // A NUL unit ends the text where it stands; the first unit is the mark and is never
    // looked at, so a NUL there ends nothing.
    const qsizetype nul = text.indexOf(QChar(u'\0'), 1);
    if (nul >= 0)
        text.truncate(nul);

    Section* current = nullptr;
    Section discarded; // keys under a repeated header are read into this and dropped
    qsizetype start = 1; // the first unit is the byte-order mark and is skipped unseen
    while (start <= text.size()) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0)
            break; // text after the last CR is not read
        QString line = text.mid(start, cr - start);
        start = cr + 2; // the unit after a CR is the LF

        QString comment = QStringLiteral(";");
        const qsizetype semi = line.indexOf(u';');
        if (semi >= 0) {
            comment = line.mid(semi);
            line.truncate(semi);
        }
        line = TrimBlanks(line, true);

        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            const QString name = TrimBlanks(line.mid(1, line.size() - 2), false);
            if (name.isEmpty())
                continue;
            auto [it, inserted] = sections.try_emplace(name);
            if (inserted) {
                current = &it->second;
            } else {
                discarded.clear();
                current = &discarded;
            }
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = TrimBlanks(line.left(eq), false);
        if (current->contains(key))
            continue;
        ConfigEntry entry;
        entry.SetValue(TrimBlanks(line.mid(eq + 1), false));
        entry.comment = comment;
        current->emplace(key, std::move(entry));
    }
    return true;
}

bool CConfigFile::Save(const QString& path) const {
    QString text;
    text.append(QChar(0xFEFF));
    for (const auto& [name, section] : sections) {
        text += QStringLiteral("[") + name + QStringLiteral("]\r\n");
        for (const auto& [key, entry] : section)
            text += key + QStringLiteral(" = ") + entry.value + entry.comment + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }

    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[2 * i] = static_cast<char>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }

    // Written beside the old file and renamed over it in one step, so a crash or a full disk
    // never leaves a truncated configuration behind. A program folder that takes no new files
    // but holds a writable configuration is written in place: losing the counter and every
    // setting of the run would be worse than the small risk of a torn file.
    CReplacingFile file(path);
    file.SetDirectWriteFallback(true);
    return file.Open() && file.Write(bytes) && file.Commit();
}

QString CConfigFile::GetString(const QString& section, const QString& key) const {
    // Looked up in place: the capture path reads several keys per frame and needs no copy
    // of the item list.
    const auto s = sections.find(section);
    if (s == sections.end())
        return {};
    const auto k = s->second.find(key);
    return k == s->second.end() ? QString() : k->second.value;
}

int CConfigFile::GetInt(const QString& section, const QString& key) const {
    return ParseInt(GetString(section, key));
}

bool CConfigFile::SetString(const QString& section, const QString& key, const QString& value) {
    auto& entries = sections[section];
    auto it = entries.find(key);
    if (it == entries.end())
        it = entries.emplace(key, ConfigEntry{}).first;
    it->second.SetValue(WithoutLineBreaks(value));
    return true;
}

void CConfigFile::SetInt(const QString& section, const QString& key, int value) {
    SetString(section, key, QString::number(value));
}

bool CConfigFile::AddSection(const QString& section) {
    return sections.try_emplace(section).second;
}

bool CConfigFile::AddMissingFrom(const CConfigFile& newer) {
    bool added = false;
    for (const auto& [name, entries] : newer.sections) {
        auto [section, newSection] = sections.try_emplace(name);
        added = added || newSection;
        for (const auto& [key, entry] : entries)
            added = section->second.try_emplace(key, entry).second || added;
    }
    return added;
}

bool CConfigFile::GetEntry(const QString& section, const QString& key, ConfigEntry& out) const {
    const auto s = sections.find(section);
    if (s == sections.end())
        return false;
    const auto k = s->second.find(key);
    if (k == s->second.end())
        return false;
    out = k->second;
    return true;
}
