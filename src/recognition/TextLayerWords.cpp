/*
 * Builds the words of an exported picture's text layer from what its recognition stored. ForExport
 * first checks that text, words and an unchanged file are there, then lets WithEditedSpellings put
 * the user's corrections on the recognised boxes.
 */
#include "recognition/TextLayerWords.h"

#include "recognition/RecognizedTexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace TextLayerWords {

std::vector<RecognizedWord> WithEditedSpellings(const PictureWords& recognised, const QString& currentText) {
    std::vector<RecognizedWord> words = recognised.words;
    if (currentText == recognised.recognizedText)
        return words;
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    const QStringList edited = currentText.split(kSpace, Qt::SkipEmptyParts);
    // Spellings are matched by position alone: three boxes take "one two three", but "one two"
    // leaves all three words as recognised.
    if (static_cast<std::size_t>(edited.size()) != words.size())
        return words;
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i].text = edited.at(static_cast<qsizetype>(i));
    return words;
}

PictureWords ForExport(const CRecognizedTexts& texts, const QString& path) {
    QString text;
    const PictureWords* recognised = texts.Words(path);
    if (!recognised || !texts.LookupRecognizedText(path, text) || text.isEmpty())
        return {};
    const QFileInfo file(path);
    // A different time or a different size is enough on its own to drop the layer.
    if (file.lastModified() != recognised->fileModified || file.size() != recognised->fileSize)
        return {};
    PictureWords layer;
    layer.recognizedText = recognised->recognizedText;
    layer.pictureSize = recognised->pictureSize;
    layer.fileModified = recognised->fileModified;
    layer.fileSize = recognised->fileSize;
    layer.words = WithEditedSpellings(*recognised, text);
    return layer;
}

} // namespace TextLayerWords
