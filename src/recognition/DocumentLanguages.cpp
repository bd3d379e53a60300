/*
 * Works out which languages recognition reads, as codes joined by "+", limited to those whose data
 * files are installed. The free functions list the installed codes, split text into names, turn
 * names into codes and keep the setting in the configuration. CLanguageNames maps between codes
 * and shown names, and CDocumentLanguageChoice holds an editable choice built from the installed
 * codes, a default and the stored setting. The order of the codes is kept throughout, so two
 * settings with the same languages in a different order count as different.
 */
#include "recognition/DocumentLanguages.h"

#include "config/ConfigFile.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("OCR_INDENTIFY");
const QString kKey = QStringLiteral("documentLanguages");
const QString kDataSuffix = QStringLiteral(".traineddata");

// Qt's (English) name of the language a Tesseract name stands for ("chi_sim" -> "Chinese");
// empty when Qt does not know it.
QString QtLanguageName(const QString& code) {
    // Only the part before the first underscore is looked up, so "chi_sim" and "chi_tra" get the
    // same name unless the table tells them apart.
    const QLocale::Language language = QLocale::codeToLanguage(code.section(QLatin1Char('_'), 0, 0),
                                                               QLocale::ISO639Part2);
    return language == QLocale::AnyLanguage || language == QLocale::C ? QString() : QLocale::languageToString(language);
}

// Matches exact codes, not shown names, and keeps the order of `codes`: "fra", "eng", "fra" with
// both installed gives "fra", "eng".
QStringList Installable(const QStringList& codes, const QStringList& installed) {
    QStringList kept;
    for (const QString& code : codes)
        if (installed.contains(code) && !kept.contains(code))
            kept.append(code);
    return kept;
}

} // namespace

// Takes one "code=name" per line and skips lines without a code or a name; a later line for the
// same code replaces the earlier one.
CLanguageNames::CLanguageNames(const QString& table) {
    for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString code = line.left(equals).trimmed();
        const QString name = line.mid(equals + 1).trimmed();
        if (!code.isEmpty() && !name.isEmpty())
            names[code] = name;
    }
}

QString CLanguageNames::Name(const QString& code) const {
    if (const auto it = names.find(code); it != names.end())
        return it->second;
    const QString qtName = QtLanguageName(code);
    return qtName.isEmpty() ? code : qtName;
}

QString CLanguageNames::CodeFor(const QString& nameArg, const QStringList& installed) const {
    const QString name = nameArg.trimmed();
    if (name.isEmpty())
        return {};
    // Codes are tried before names, so a shown name that equals another language's code cannot
    // hide that code. The installed spelling is returned, whatever case was typed.
    for (const QString& code : installed)
        if (code.compare(name, Qt::CaseInsensitive) == 0)
            return code;
    for (const QString& code : installed)
        if (Name(code).compare(name, Qt::CaseInsensitive) == 0)
            return code;
    return {};
}

namespace DocumentLanguages {

QStringList Installed(const QString& dataFolder) {
    QStringList codes;
    const QDir folder(dataFolder);
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*") + kDataSuffix}, QDir::Files | QDir::Readable)) {
        // QDir::Files follows links, so a link whose file is gone is not listed.
        const QString code = file.fileName().chopped(kDataSuffix.size());
        // "osd" and "equ" are Tesseract's data for orientation and equations, not languages to
        // read.
        if (code.isEmpty() || code == QLatin1String("osd") || code == QLatin1String("equ") || file.size() == 0)
            continue;
        codes.append(code);
    }
    // CodeFor returns the first match, so a fixed order keeps its answer the same when two codes
    // share a name.
    codes.sort();
    return codes;
}

QStringList SplitNames(const QString& text) {
    // A space does not separate, so names of several words stay whole.
    static const QRegularExpression separators(QStringLiteral("[+,;\\n]"));
    QStringList names;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
        if (const QString name = part.trimmed(); !name.isEmpty())
            names.append(name);
    return names;
}

// Two names for one language give one code. Unknown names are appended to `dropped`, which may be
// null and is not cleared first; the result is empty when no name matches.
QString EngineSetting(const QStringList& names, const QStringList& installed, const CLanguageNames& shown,
                      QStringList* dropped) {
    QStringList codes;
    for (const QString& name : names) {
        const QString code = shown.CodeFor(name, installed);
        if (code.isEmpty()) {
            if (dropped)
                dropped->append(name);
        } else if (!codes.contains(code)) {
            codes.append(code);
        }
    }
    return codes.join(QLatin1Char('+'));
}

QString Stored(const CConfigFile& config) { return config.GetString(kSection, kKey).trimmed(); }

void Store(CConfigFile& config, const QString& setting) { config.SetString(kSection, kKey, setting); }

} // namespace DocumentLanguages

CDocumentLanguageChoice::CDocumentLanguageChoice(const QStringList& installed, const CLanguageNames& names,
                                                 const QString& interfaceDefault, const QString& stored) {
    for (const QString& code : installed)
        entries.push_back(Entry{code, names.Name(code), false});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return collator.compare(a.name, b.name) < 0; });
    defaultChoice = Installable(DocumentLanguages::SplitNames(interfaceDefault), installed);
    const QStringList storedChoice = Installable(DocumentLanguages::SplitNames(stored), installed);
    // A stored setting with nothing installed left in it counts as no setting.
    Choose(storedChoice.isEmpty() ? defaultChoice : storedChoice);
}

void CDocumentLanguageChoice::Choose(const QStringList& codes) {
    order.clear();
    for (const QString& code : codes)
        if (!order.contains(code))
            order.append(code);
    for (Entry& entry : entries)
        entry.chosen = order.contains(entry.code);
}

// Languages already chosen keep their places and new ones follow in list order: with "fra", "eng"
// chosen, ticking "deu" too gives "fra", "eng", "deu".
void CDocumentLanguageChoice::SetChosen(const QStringList& codes) {
    QStringList next;
    for (const QString& code : order)
        if (codes.contains(code))
            next.append(code);
    for (const Entry& entry : entries)
        if (codes.contains(entry.code) && !next.contains(entry.code))
            next.append(entry.code);
    Choose(next);
}

void CDocumentLanguageChoice::ResetToDefault() { Choose(defaultChoice); }

QString CDocumentLanguageChoice::Setting() const {
    QStringList ticked;
    for (const QString& code : order)
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.code == code && e.chosen; }))
            ticked.append(code);
    return ticked.join(QLatin1Char('+'));
}

bool CDocumentLanguageChoice::IsDefault() const { return Setting() == defaultChoice.join(QLatin1Char('+')); }

// Empty text stands for the default, so a later start follows whatever interface default it is
// given. A choice with nothing ticked is also stored empty and comes back as the default.
QString CDocumentLanguageChoice::SettingToStore() const { return IsDefault() ? QString() : Setting(); }
