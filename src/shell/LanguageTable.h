#pragma once

#include <QString>

#include <array>

// One row of the language table: the code stored in NORMAL/language, the language module,
// the help file and the recorder program (paths relative to the program folder) and the
// menu command that selects the language.
struct LanguageRow {
    int index;
    const char* code;
    const char* module;
    const char* helpFile;
    const char* recorder;
    int command;
};

namespace LanguageTable {

const std::array<LanguageRow, 12>& Rows();

// The row whose code equals `code` ignoring letter case; null when none does.
const LanguageRow* FindByCode(const QString& code);
// The row of index 1..12; null otherwise.
const LanguageRow* FindByIndex(int index);
// The row selected by a language command; null for any other command.
const LanguageRow* FindByCommand(int commandId);
// The code written by a language switch: the row's code, "en" for an index outside 2..12.
QString CodeForSwitch(int index);

} // namespace LanguageTable
