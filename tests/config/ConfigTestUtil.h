/*
 * Turns text into configuration bytes and moves raw bytes to and from disk, so tests can work
 * below the configuration reader.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace configtest {

// The file's own encoding: UTF-16LE, optionally led by the byte-order mark.
inline QByteArray Utf16Le(const QString& text, bool withMark = true) {
    QByteArray bytes;
    if (withMark)
        bytes.append("\xFF\xFE", 2);
    for (QChar c : text) {
        // Low byte first: U+9884 becomes 84 98.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // An unopenable file looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace configtest
