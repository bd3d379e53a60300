#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The most-recently-used file list kept in the per-user profile store: a fixed number of
// slots, newest first, empty slots at the end.
class CRecentFileList {
public:
    static constexpr const char* kSection = "Recent File List";

    explicit CRecentFileList(int slotCount = 4);

    int SlotCount() const { return static_cast<int>(entries.size()); }
    QString Entry(int index) const; // empty for an empty slot or a bad index
    bool IsEmpty() const { return Entry(0).isEmpty(); }

    // Puts the path first; an entry for the same path moves up instead of repeating.
    void Add(const QString& path);
    // Removes the entry at `index`; the later ones move up.
    void Remove(int index);

    void Load(QSettings& store);
    void Save(QSettings& store) const;

    // The menu text of entry `index`: "&<n> " and the path, shortened in the middle when
    // long, with '&' doubled so that it shows as itself.
    QString DisplayText(int index) const;

private:
    QStringList entries;
};
