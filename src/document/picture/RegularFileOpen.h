#pragma once

#include <QString>

class QFile;

// Opens `path` for reading only when it names a regular file. A FIFO, a device or a socket
// given as a picture would otherwise block the opening thread until some writer appears, or
// read for ever; a folder is no picture either. On failure `error` holds the reason.
bool OpenRegularFileForReading(QFile& file, const QString& path, QString& error);
