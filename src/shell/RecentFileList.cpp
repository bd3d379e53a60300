/*
 * Keeps a fixed number of recent paths, newest first, and moves them between memory, the settings
 * store and menu texts. Add and Remove pair each removal with an insertion, so the slot count set
 * by the constructor does not change.
 */
#include "shell/RecentFileList.h"

#include <QSettings>

namespace {
constexpr qsizetype kLongestShownPath = 60;

QString ShortenPath(const QString& path) {
    if (path.size() <= kLongestShownPath)
        return path;
    // Keep the start of the path and the whole file name: "/home/ann/.../page.jpg".
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const QString name = path.mid(nameStart);
    // The 4 is the length of ".../". A name of 16 characters leaves 60 - 16 - 4 = 40 for the head,
    // 60 in all; from 56 characters on no head is left, and a longer name exceeds the limit.
    const qsizetype headRoom = kLongestShownPath - name.size() - 4;
    if (headRoom <= 0)
        return QStringLiteral(".../") + name;
    return path.left(headRoom) + QStringLiteral(".../") + name;
}
} // namespace

CRecentFileList::CRecentFileList(int slotCount) {
    for (int i = 0; i < slotCount; ++i)
        entries.append(QString());
}

QString CRecentFileList::Entry(int index) const {
    if (index < 0 || index >= entries.size())
        return {};
    return entries[index];
}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty() || entries.isEmpty())
        return;
    qsizetype existing = entries.indexOf(path);
    // A new path pushes out the last slot, which is the oldest entry or an empty one.
    if (existing < 0)
        existing = entries.size() - 1;
    entries.removeAt(existing);
    entries.prepend(path);
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= entries.size())
        return;
    entries.removeAt(index);
    entries.append(QString());
}

void CRecentFileList::Load(QSettings& store) {
    store.beginGroup(QLatin1String(kSection));
    // Gaps and repeats are dropped: stored values a, empty, a, b load as a, b and two empty slots.
    QStringList loaded;
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = store.value(QStringLiteral("File%1").arg(i + 1)).toString();
        if (!path.isEmpty() && !loaded.contains(path))
            loaded.append(path);
    }
    store.endGroup();
    for (int i = 0; i < entries.size(); ++i)
        entries[i] = i < loaded.size() ? loaded[i] : QString();
}

void CRecentFileList::Save(QSettings& store) const {
    store.beginGroup(QLatin1String(kSection));
    for (int i = 0; i < entries.size(); ++i) {
        const QString key = QStringLiteral("File%1").arg(i + 1);
        // The key is removed so that an old path does not come back with the next Load.
        if (entries[i].isEmpty())
            store.remove(key);
        else
            store.setValue(key, entries[i]);
    }
    store.endGroup();
}

QString CRecentFileList::DisplayText(int index) const {
    QString shown = ShortenPath(Entry(index));
    // Doubled after shortening, so the cut cannot split a pair and the limit counts characters as
    // shown.
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(index + 1) + shown;
}
