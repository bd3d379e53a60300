#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CFileOperations;
class CRecognizedTexts;

// Saving the recognised text of a picture as a file. A name ending in .xls gets a workbook in
// the XML Spreadsheet 2003 form, one line of the text per row in the first column, which Excel
// and LibreOffice Calc open under that name with every character intact; any other name gets
// the plain text in the system's 8-bit code page, without byte-order mark.
namespace TextExport {

// `command` is CommandId::SaveRecognizedText (a text, Word or Excel name) or
// CommandId::SaveRecognizedWord (a Word name).

// The proposed file name: for SaveRecognizedText the chosen picture's file name up to its
// last '.' (empty without one); for SaveRecognizedWord the document's path up to its last '.'
// (all of it without one).
QString ProposedName(int command, const QString& chosenPicturePath, const QString& documentPath);
// The save dialog's default extension, without the dot.
QString DefaultSuffix(int command);
// The save dialog's filters ("Text (*.txt)", ...), first one selected.
QStringList Filters(int command);
// The extension a file saved under `filter` gets when the user typed none; `fallback` for
// filters that match everything.
QString SuffixOfFilter(const QString& filter, const QString& fallback);
// Whether a file of this name gets the spreadsheet form (the extension xls, any letter case).
bool IsSpreadsheetName(const QString& path);
// The text as an XML Spreadsheet 2003 workbook of one sheet named `sheetName`: each line
// (split at CR LF, LF or CR; a final line break ends the last line) is one row holding one
// text cell. Characters XML cannot carry become U+FFFD.
QByteArray SpreadsheetXml(const QString& text, const QString& sheetName);
// Writes the text in the form the file's name asks for (the sheet is named after the file)
// through a temporary beside it that replaces the file only once it is whole; in a folder
// that takes no new files a writable file is overwritten in place. False when it cannot be
// written, with the system's error number in `errorCode` and the old file as it was.
// `operations` null: the system's.
bool WriteTextFile(const QString& path, const QString& text, int& errorCode,
                   const CFileOperations* operations = nullptr);

// Why the chosen file did not receive the text.
struct WriteFailure {
    QString path;
    int errorCode = 0; // 0: nothing failed
};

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
// file was written; when the chosen file could not be, `failure` (if given) says which and
// why, for the caller to tell the user.
bool SaveRecognizedText(int command, const CRecognizedTexts& texts, const QString& chosenPicturePath,
                        const QString& documentPath, const QString& paneText, const AskSavePath& askPath,
                        WriteFailure* failure = nullptr, const CFileOperations* operations = nullptr);

} // namespace TextExport
