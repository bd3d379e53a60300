#pragma once

#include <QString>

// Texts of the About box and the help file, kept apart from the widgets so they can be tested.

// The version line: "<label> <version> ( <engine version> )". An empty field keeps its
// separator, so an empty version gives two blanks after the label.
QString AboutVersionLine(const QString& label, const QString& version,
                         const QString& engineVersion);

// The recognition engine's own version text, read through a 256-byte buffer (the engine
// writes UTF-8); empty when the engine reports nothing.
QString EngineVersionText();

// The help file of language row `languageIndex` inside the program folder; empty for an
// index outside the language table.
QString HelpFilePath(const QString& programFolder, int languageIndex);
