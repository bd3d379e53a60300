#pragma once

#include <QString>

// Where the configuration file lives: "config/config.cfg" in the program folder, or, when
// the program folder is not writable (a system install), the same path in the user's data
// folder, seeded from the shipped file on first use.
QString ResolveConfigPath(const QString& programFolder, const QString& userDataFolder);
