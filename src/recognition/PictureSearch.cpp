/*
 * Lists the pictures whose text matches and shows the first one. Search picks it from the list the
 * document returns, not from Matches, because the new strip sorts the paths.
 */
#include "recognition/PictureSearch.h"

#include "recognition/RecognitionDocument.h"
#include "recognition/RecognizedTexts.h"

namespace PictureSearch {

QStringList Matches(const CRecognizedTexts& texts, const QString& searchText, const QStringList& allPictures) {
    if (searchText.isEmpty())
        return allPictures;
    return texts.PathsContaining(searchText);
}

void Search(IRecognitionDocument& document, CRecognizedTexts& texts, const QString& searchText) {
    const QStringList listed = document.ReplaceThumbnailList(Matches(texts, searchText, document.AllPictures()));
    if (listed.isEmpty()) {
        document.OpenPicturePath(QString());
        return;
    }
    document.OpenPicturePath(listed.first());
    const QString text = texts.TextOrCreate(listed.first());
    // Without a text the pane keeps its visibility and isn't given a new text here.
    if (!text.isEmpty()) {
        document.ShowRecognitionPane(true);
        document.SetRecognitionText(text);
    }
}

} // namespace PictureSearch
