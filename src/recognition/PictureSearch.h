#pragma once

#include <QString>
#include <QStringList>

class CRecognizedTexts;
class IRecognitionDocument;

// Searching the pictures by their recognised text.
namespace PictureSearch {

// The pictures to list: with a search text, those whose text holds it (case-sensitive), in
// path order; without one, every picture met during the run.
QStringList Matches(const CRecognizedTexts& texts, const QString& searchText, const QStringList& allPictures);

// The search button: lists the matches in a new strip and opens the first of them with its
// text in the recognition pane, or closes the picture when nothing matched. "Show all" is a
// search with an empty text.
void Search(IRecognitionDocument& document, CRecognizedTexts& texts, const QString& searchText);

} // namespace PictureSearch
