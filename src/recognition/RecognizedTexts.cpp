/*
 * Keeps two maps under the same path keys, one for texts and one for words. A path has words only
 * while it has an entry: removing the entry or setting a new recognition's text drops the words
 * too.
 */
#include "recognition/RecognizedTexts.h"

void CRecognizedTexts::StoreRecognizedText(const QString& text, const QString& path) {
    const auto it = entries.find(path);
    if (it == entries.end())
        return;
    if (text.isEmpty()) {
        entries.erase(it);
        words.erase(path);
    } else
        it->second = text;
}

bool CRecognizedTexts::LookupRecognizedText(const QString& path, QString& text) const {
    const auto it = entries.find(path);
    if (it == entries.end())
        return false;
    text = it->second;
    return true;
}

void CRecognizedTexts::Set(const QString& path, const QString& text) {
    entries[path] = text;
    words.erase(path);
}

void CRecognizedTexts::SetWords(const QString& path, PictureWords pictureWords) {
    // Without this check, words could be stored for a path that has no text.
    if (entries.count(path) != 0)
        words[path] = std::move(pictureWords);
}

const PictureWords* CRecognizedTexts::Words(const QString& path) const {
    const auto it = words.find(path);
    return it == words.end() ? nullptr : &it->second;
}

// operator[] inserts an empty text for an unknown path, which from then on counts as an entry.
QString CRecognizedTexts::TextOrCreate(const QString& path) { return entries[path]; }

QStringList CRecognizedTexts::PathsContaining(const QString& searchText) const {
    QStringList paths;
    for (const auto& [path, text] : entries) {
        if (!text.isEmpty() && text.contains(searchText, Qt::CaseSensitive))
            paths.append(path);
    }
    return paths;
}
