#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CPictureBuffer;

// What the picture and its file were when the picture was last opened from or written to
// that file, so that saving an unchanged picture back over it can be skipped: encoding again
// would gain nothing and, for JPEG, lose quality each time.
class CSavedPictureState {
public:
    // Remembers `picture` as the content of the file at `path`, as the file is now.
    void Record(const CPictureBuffer& picture, const QString& path);
    void Clear();
    // True when `path` is the recorded file, still as it was recorded (not rewritten by
    // another program since), and `picture` holds what was recorded.
    bool Matches(const CPictureBuffer& picture, const QString& path) const;

private:
    QString filePath; // canonical; empty when nothing is recorded
    QDateTime fileModified;
    qint64 fileSize = -1;
    QByteArray fingerprint;
};
