#pragma once

#include <QString>
#include <QStringList>

#include <map>

// One value of the configuration file, with the comment tail that travels with it and the
// value split into list items (camera ids, page names, a page's two dimensions).
struct ConfigEntry {
    QString value;
    QString comment;
    QStringList items;

    void SetValue(const QString& newValue);
    QString GetItem(int index) const;
    int GetItemInt(int index) const;
    int ItemCount() const { return static_cast<int>(items.size()); }
};

// The whole application configuration, read from and written to one UTF-16LE text file.
// Sections and keys are ordered by UTF-16 code units and looked up case-sensitively.
class CConfigFile {
public:
    using Section = std::map<QString, ConfigEntry>;

    bool Load(const QString& path);
    // Whether the file last loaded was UTF-16LE text: the byte-order mark FF FE and an even
    // number of bytes. Any other file reads as no sections at all.
    bool WasUtf16Text() const { return utf16Text; }
    // Replaces the file in one step; in a folder that takes no new files a writable file is
    // overwritten in place. False only when the file cannot be written at all.
    bool Save(const QString& path) const;

    QString GetString(const QString& section, const QString& key) const;
    int GetInt(const QString& section, const QString& key) const;
    // A line break in the value is stored as a tab (the same list separator), so no caller
    // can write a line of its own into the file.
    bool SetString(const QString& section, const QString& key, const QString& value);
    void SetInt(const QString& section, const QString& key, int value);
    bool AddSection(const QString& section);
    bool GetEntry(const QString& section, const QString& key, ConfigEntry& out) const;
    // Takes over every section and key of `newer` that this file lacks, with its value and
    // comment; what this file already holds stays as it is. True when anything was added.
    bool AddMissingFrom(const CConfigFile& newer);

    const std::map<QString, Section>& Sections() const { return sections; }

    // The decimal reading shared by GetInt and GetItemInt: leading blanks, optional sign,
    // digits up to the first other character; 0 when no number starts the text.
    static int ParseInt(const QString& text);
    static QStringList SplitItems(const QString& value);

private:
    std::map<QString, Section> sections;
    bool utf16Text = true;
};
