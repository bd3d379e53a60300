#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>

class CRecognizedTexts;

// Which words the invisible text layer of an exported picture carries.
//
// The layer describes the picture, so its words are those the recognition found, on their
// boxes. A text the user edited in the pane keeps the layer of its recognition: when the
// edit kept the number of words (misreadings corrected one for one), the edited spellings
// take the recognised boxes, so that a search finds the corrected word where it stands;
// an edit that added or removed words says nothing reliable about where each word stands,
// and the recognised words are kept. A text edited to be empty has no entry and no layer.
// A picture whose file changed since its recognition (turned, cropped, saved over) gets no
// layer: its boxes would lie beside the words.
namespace TextLayerWords {

// The layer of the picture at `path` as it is exported now; no words when it gets none.
PictureWords ForExport(const CRecognizedTexts& texts, const QString& path);

// The recognised words with the spellings of `currentText` when it holds as many words and
// differs from the recognised text; the recognised words otherwise.
std::vector<RecognizedWord> WithEditedSpellings(const PictureWords& recognised, const QString& currentText);

} // namespace TextLayerWords
