/*
 * Puts together the version line, the engine's version text and the help file path from values
 * passed in, the engine and the language table.
 */
#include "shell/AboutTexts.h"

#include "glyphrec.h"
#include "shell/LanguageTable.h"

#include <array>

QString AboutVersionLine(const QString& label, const QString& version,
                         const QString& engineVersion) {
    // The three-string arg() replaces in one pass, so a "%1" inside a label or version stays as it
    // is.
    return QStringLiteral("%1 %2 ( %3 )").arg(label, version, engineVersion);
}

QString EngineVersionText() {
    std::array<char, 256> buffer{};
    GR_GetVersionString(buffer.data(),
                        int(buffer.size())); // an engine without a text leaves it empty
    // Ends the text even if all 256 bytes were filled, leaving at most 255 bytes to decode.
    buffer.back() = '\0';
    return QString::fromUtf8(buffer.data());
}

QString HelpFilePath(const QString& programFolder, int languageIndex) {
    const LanguageRow* row = LanguageTable::FindByIndex(languageIndex);
    if (!row)
        return {};
    // The two parts are joined as they stand, with no separator put between them.
    return programFolder + QString::fromLatin1(row->helpFile);
}
