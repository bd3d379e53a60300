/*
 * Locates the built language modules for the tests and lists their names and language codes.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <cstdlib>

// Where the build put the language modules, and their names in language-table order.
inline QString ModuleFolder() {
    // Without the variable the modules are sought in resDll under the working directory.
    const char* dir = std::getenv("TESSEL_PROGRAM_DIR");
    return QString::fromLocal8Bit(dir ? dir : ".") + QStringLiteral("/resDll/");
}

inline QString ModulePath(const QString& name) { return ModuleFolder() + name + QStringLiteral(".rcc"); }

inline const QStringList& ModuleNames() {
    static const QStringList names{"enResDll",  "chResDll",  "chtResDll", "pgResDll",
                                   "jpResDll",  "FreResDll", "GerResDll", "KoResDll",
                                   "SpResDll",  "BasResDll", "CataResDll", "PoResDll"};
    return names;
}

// Runs parallel to ModuleNames: row 6 is "ger" here and GerResDll there, so both must change
// together.
inline const QStringList& LanguageCodes() {
    static const QStringList codes{"en", "ch", "cht", "pg", "jp", "fre",
                                   "ger", "ko", "sp", "bas", "cata", "poli"};
    return codes;
}
