#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CRecognizedTexts;

// Saving the recognised text of a picture as a file. Whatever extension is chosen, the
// content is the plain text in the system's 8-bit code page, without byte-order mark.
namespace TextExport {

constexpr int kSaveText = 32874; // text, Word or Excel name
constexpr int kSaveWord = 32879; // Word name

// The proposed file name: for kSaveText the chosen picture's file name up to its last '.'
// (empty without one); for kSaveWord the document's path up to its last '.' (all of it
// without one).
QString ProposedName(int command, const QString& chosenPicturePath, const QString& documentPath);
// The save dialog's default extension, without the dot.
QString DefaultSuffix(int command);
// The save dialog's filters ("Text (*.txt)", ...), first one selected.
QStringList Filters(int command);
// The extension a file saved under `filter` gets when the user typed none; `fallback` for
// filters that match everything.
QString SuffixOfFilter(const QString& filter, const QString& fallback);
// Creates or truncates the file and writes the text. False when the file cannot be opened
// or written; callers skip such a file without a word.
bool WriteTextFile(const QString& path, const QString& text);

// What the save dialog is opened with.
struct SaveRequest {
    QString proposedName;
    QString defaultSuffix;
    QStringList filters;
};
// Runs the save dialog; the chosen path (with the extension of the chosen filter when the
// user typed none) or empty when cancelled.
using AskSavePath = std::function<QString(const SaveRequest&)>;

// The save commands: nothing happens unless the first chosen picture has a recognised text;
// then the user picks a file and the recognition pane's text is written to it. True when a
// file was written; a file that cannot be written is skipped without a word.
bool SaveRecognizedText(int command, const CRecognizedTexts& texts, const QString& chosenPicturePath,
                        const QString& documentPath, const QString& paneText, const AskSavePath& askPath);

} // namespace TextExport
