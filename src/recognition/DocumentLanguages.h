#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class CConfigFile;

// What the languages of the language data are called: the language module's table (lines of
// "chi_sim=Chinese (Simplified)") first, then Qt's name of the language, then the Tesseract
// name itself.
class CLanguageNames {
public:
    explicit CLanguageNames(const QString& table = QString());
    // The name shown for a Tesseract language name ("deu" -> "German").
    QString Name(const QString& code) const;
    // The installed language a name stands for: a Tesseract name ("deu", "chi_sim") or a shown
    // name ("German", "Chinese (Simplified)"), letter case ignored; empty when none.
    QString CodeFor(const QString& name, const QStringList& installed) const;

private:
    std::map<QString, QString> names; // Tesseract name -> shown name
};

namespace DocumentLanguages {

// Number of the language module's table of language names.
constexpr int kNamesString = 62883;

// The languages whose data lies in the engine's data folder (links followed), by Tesseract
// name, sorted; the data of the page-orientation detector ("osd") and of formulas ("equ")
// are no document languages.
QStringList Installed(const QString& dataFolder);

// Splits a list of language names as the engine setting and a command line give them:
// "deu+eng", "deu,eng", "German, English".
QStringList SplitNames(const QString& text);

// The engine's language setting for a list of language names (Tesseract names or shown
// names, see CLanguageNames::CodeFor): the installed ones joined by '+' in the order given,
// each once ("deu+eng"). Names that are unknown or not installed are left out and listed in
// `dropped`. Empty when no name is left; the engine then reads the interface language's list.
QString EngineSetting(const QStringList& names, const QStringList& installed,
                      const CLanguageNames& shown = CLanguageNames(), QStringList* dropped = nullptr);

// The user's choice in the configuration; empty when there is none.
QString Stored(const CConfigFile& config);
// Stores a choice; an empty one goes back to the interface language's list.
void Store(CConfigFile& config, const QString& setting);

} // namespace DocumentLanguages

// The choice the document-languages dialog shows and edits: every installed language by its
// shown name, the chosen ones ticked. Starts from the stored choice, or from the interface
// language's list (the engine's configuration) when nothing usable is stored.
class CDocumentLanguageChoice {
public:
    struct Entry {
        QString code; // Tesseract name
        QString name; // as shown
        bool chosen = false;
    };

    // `interfaceDefault` and `stored` are engine settings ("deu+eng"); names in them that are
    // not installed are dropped.
    CDocumentLanguageChoice(const QStringList& installed, const CLanguageNames& names,
                            const QString& interfaceDefault, const QString& stored);

    // Sorted by shown name.
    const std::vector<Entry>& Entries() const { return entries; }
    // Ticks exactly these languages (Tesseract names); others are ignored.
    void SetChosen(const QStringList& codes);
    // Back to the interface language's list.
    void ResetToDefault();
    // The engine setting of the ticked languages: those chosen before keep their order (the
    // first leads), the others follow in list order. Empty when none is ticked.
    QString Setting() const;
    // Whether the ticked languages are the interface language's list.
    bool IsDefault() const;
    // What to store: nothing for the interface language's list, so that it follows a change
    // of the interface language; the setting otherwise.
    QString SettingToStore() const;

private:
    void Choose(const QStringList& codes);

    std::vector<Entry> entries;
    QStringList order;         // the ticked languages in the order they lead
    QStringList defaultChoice; // the interface language's list, installed ones only
};
