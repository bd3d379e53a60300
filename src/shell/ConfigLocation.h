#pragma once

#include <QString>

// Where the configuration file lives: "config/config.cfg" in the program folder, or, when
// the program folder is not writable (a system install), the same path in the user's data
// folder, seeded from the shipped file on first use; keys a newer shipped file brings are added
// to the user's copy on later starts, its own values kept.
QString ResolveConfigPath(const QString& programFolder, const QString& userDataFolder);
