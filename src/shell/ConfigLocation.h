#pragma once

#include <QString>

// Where the configuration file lives: "config/config.cfg" in the program folder, or, when
// the program folder is not writable (a system install), the same path in the user's data
// folder, seeded from the shipped file on first use; keys a newer shipped file brings are added
// to the user's copy on later starts, its own values kept.
QString ResolveConfigPath(const QString& programFolder, const QString& userDataFolder);

// The file ResolveConfigPath would settle on, for a reader that changes nothing: the user's
// copy when that is the one in use and exists, else the shipped file (which the user's copy
// would start as). Neither file is created, seeded or brought up to date.
QString ConfigPathToRead(const QString& programFolder, const QString& userDataFolder);

// 0 when the configuration file at `path` can be written back, else the system's error
// number. Tried by opening the file for writing, which changes nothing, rather than from its
// permission bits: a read-only file system or a missing privilege shows the same way.
int ConfigWriteError(const QString& path);
