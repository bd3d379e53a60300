#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Hands a picture from a second copy of the program to the running one, so that a picture
// opened from the file manager while Tessel runs is not lost. The running copy, which holds
// the single-instance lock, listens on a local socket beside the lock file that only its user
// may connect to; the second copy sends the picture's absolute path and waits for the answer.
//
// A message is the path's length (4 bytes, big-endian) and the path in UTF-8; the answer is
// one byte, kAccepted or kRefused. Only an absolute path is accepted: it is handed to the
// program's normal open path as a picture file and never reaches a shell. A connection whose
// message is not complete within the message time is dropped, so a stalled or dead sender
// holds no descriptor for long.
class CInstanceHandOff : public QObject {
    Q_OBJECT
public:
    static constexpr char kAccepted = 'A';
    static constexpr char kRefused = 'R';
    // Longer than any path the system accepts (PATH_MAX 4096 bytes).
    static constexpr int kMaxPathBytes = 16384;
    static constexpr int kDefaultTimeoutMilliseconds = 5000;
    // Connections served at once; more are closed at once (their sender tries again).
    static constexpr int kMaxOpenConnections = 32;

    enum class Answer { Accepted, Refused, NoAnswer };

    explicit CInstanceHandOff(QString socketPath, QObject* parent = nullptr,
                              int messageTimeoutMilliseconds = kDefaultTimeoutMilliseconds);
    ~CInstanceHandOff() override;

    // The socket of the copy holding the lock file `lockPath`.
    static QString SocketPathBeside(const QString& lockPath);

    // Starts listening; call only while holding the single-instance lock, which makes any
    // socket left at the path by an ended copy stale, so it is replaced.
    bool Listen();
    bool IsListening() const;

    // The second copy's side: true once the running copy has accepted `picturePath`. Runs a
    // local event loop for at most `timeoutMilliseconds`; false when nobody answers.
    static bool HandOver(const QString& socketPath, const QString& picturePath,
                         int timeoutMilliseconds = kDefaultTimeoutMilliseconds);
    // The same, telling a refusal (the path will never be taken) from no answer (nobody
    // listens yet, or the running copy did not answer in time: worth another try).
    static Answer Offer(const QString& socketPath, const QString& picturePath,
                        int timeoutMilliseconds = kDefaultTimeoutMilliseconds);

    int OpenConnections() const { return openConnections; }

    // The message a second copy sends for `picturePath`.
    static QByteArray Message(const QString& picturePath);

signals:
    // An accepted path, emitted after the answer has been sent.
    void PictureHandedOver(const QString& path);

private:
    void OnNewConnection();
    void ReadFrom(QLocalSocket* socket);

    QString path;
    int messageTimeout;
    int openConnections = 0;
    QLocalServer* server = nullptr;
};
