#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>
#include <QStringList>

#include <map>

// The text recognised for each picture during this run, keyed by the picture's path. Keys
// compare as plain case-sensitive strings and iterate in that order; nothing is stored on
// disk. The batch writes entries through Set; the recognition pane's edits come back through
// StoreRecognizedText, which never creates an entry. Beside each text lie the words of its
// recognition with their boxes, for the searchable PDF export; they go with their entry.
class CRecognizedTexts {
public:
    using Map = std::map<QString, QString>;

    // Replaces the text of an existing entry; an empty text removes the entry. A path without
    // an entry is left without one: edits of a picture never recognised are not kept.
    void StoreRecognizedText(const QString& text, const QString& path);
    // True with the entry's text when the path has an entry; text untouched otherwise.
    bool LookupRecognizedText(const QString& path, QString& text) const;

    // Creates or replaces the entry (the batch's result for one picture); words of an
    // earlier recognition go.
    void Set(const QString& path, const QString& text);
    // The words of the entry's recognition; nothing happens for a path without an entry.
    void SetWords(const QString& path, PictureWords pictureWords);
    // The entry's words, null when it has none.
    const PictureWords* Words(const QString& path) const;
    // The entry's text, creating an entry with an empty text when there is none.
    QString TextOrCreate(const QString& path);
    bool Contains(const QString& path) const { return entries.count(path) != 0; }
    bool Remove(const QString& path) {
        words.erase(path);
        return entries.erase(path) != 0;
    }
    void Clear() {
        entries.clear();
        words.clear();
    }
    bool IsEmpty() const { return entries.empty(); }
    int Count() const { return static_cast<int>(entries.size()); }
    const Map& Entries() const { return entries; }

    // Paths, in key order, whose text is not empty and holds `searchText` (case-sensitive).
    QStringList PathsContaining(const QString& searchText) const;

private:
    Map entries;
    std::map<QString, PictureWords> words;
};
