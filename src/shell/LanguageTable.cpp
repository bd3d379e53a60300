/*
 * Holds the fixed table of twelve languages and finds its rows by code, index or command. The
 * table is a static inside Rows, so the row pointers handed out stay valid until the program ends
 * and are not for the caller to free. FindByIndex goes by position; the other two lookups scan
 * from the first row.
 */
#include "shell/LanguageTable.h"

#include "platform/commands/CommandIds.h"

namespace LanguageTable {

const std::array<LanguageRow, 12>& Rows() {
    // Row 4's recorder and row 12's module do not repeat their row's code.
    static const std::array<LanguageRow, 12> rows{{
        {1, "en", "resDll/enResDll.rcc", "help/enHelp.html", "bin/enFilmet", CommandId::LanguageEnglish},
        {2, "ch", "resDll/chResDll.rcc", "help/ChHelp.html", "bin/chFilmet", CommandId::LanguageChinese},
        {3, "cht", "resDll/chtResDll.rcc", "help/ChtHelp.html", "bin/chtFilmet", CommandId::LanguageTraditionalChinese},
        {4, "pg", "resDll/pgResDll.rcc", "help/PgHelp.html", "bin/poFilmet", CommandId::LanguageFirstOfRange},
        {5, "jp", "resDll/jpResDll.rcc", "help/JpHelp.html", "bin/jpFilmet", CommandId::LanguageFirstOfRange + 1},
        {6, "fre", "resDll/FreResDll.rcc", "help/FreHelp.html", "bin/freFilmet", CommandId::LanguageFirstOfRange + 2},
        {7, "ger", "resDll/GerResDll.rcc", "help/GerHelp.html", "bin/gerFilmet", CommandId::LanguageFirstOfRange + 3},
        {8, "ko", "resDll/KoResDll.rcc", "help/KoHelp.html", "bin/koFilmet", CommandId::LanguageFirstOfRange + 4},
        {9, "sp", "resDll/SpResDll.rcc", "help/SpHelp.html", "bin/spFilmet", CommandId::LanguageFirstOfRange + 5},
        {10, "bas", "resDll/BasResDll.rcc", "help/BasHelp.html", "bin/basFilmet", CommandId::LanguageFirstOfRange + 6},
        {11, "cata", "resDll/CataResDll.rcc", "help/CataHelp.html", "bin/cataFilmet", CommandId::LanguageFirstOfRange + 7},
        {12, "poli", "resDll/PoResDll.rcc", "help/PoliHelp.html", "bin/poliFilmet", CommandId::LanguageFirstOfRange + 8},
    }};
    return rows;
}

const LanguageRow* FindByCode(const QString& code) {
    for (const LanguageRow& row : Rows()) {
        // Whole codes are compared, so "CH" finds row 2 and not "cht".
        if (code.compare(QLatin1String(row.code), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

const LanguageRow* FindByIndex(int index) {
    if (index < 1 || index > static_cast<int>(Rows().size()))
        return nullptr;
    // Row n must stay at array place n - 1: index 4 reads place 3, "pg".
    return &Rows()[static_cast<std::size_t>(index - 1)];
}

const LanguageRow* FindByCommand(int commandId) {
    for (const LanguageRow& row : Rows()) {
        // Rows 4 to 12 use consecutive commands, so LanguageFirstOfRange + 3 finds row 7.
        if (row.command == commandId)
            return &row;
    }
    return nullptr;
}

QString CodeForSwitch(int index) {
    // Index 1 takes this way too and gets its own code. From 2 to 12 FindByIndex has a row, so its
    // result needs no null check.
    if (index < 2 || index > 12)
        return QStringLiteral("en");
    return QLatin1String(FindByIndex(index)->code);
}

} // namespace LanguageTable
