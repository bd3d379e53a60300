/*
 * Carries one picture path per connection over a local socket. The sender's side, Offer, writes
 * what Message builds and runs an event loop until an answer byte, a socket error or the deadline
 * ends it. The listener's side counts each connection it serves, gives it an expiry timer and
 * gathers its bytes until PathOfMessage accepts or refuses them; ReadFrom then answers, starts
 * closing and emits an accepted path. Unfinished bytes are kept in a property of the socket, so
 * they go when it goes.
 */
#include "shell/InstanceHandOff.h"

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr int kLengthBytes = 4;
constexpr const char* kBufferProperty = "tesselHandOffBuffer";

// The path of a complete message; empty while the message is incomplete. `refused` is set
// for a message that can never become valid.
QString PathOfMessage(const QByteArray& message, bool& refused) {
    refused = false;
    if (message.size() < kLengthBytes)
        return {};
    const quint32 length = qFromBigEndian<quint32>(message.constData());
    // Judged on the first four bytes, so an oversized message is refused without gathering its
    // body: 16384 passes, 16385 does not.
    if (length == 0 || length > quint32(CInstanceHandOff::kMaxPathBytes)) {
        refused = true;
        return {};
    }
    if (message.size() < kLengthBytes + qsizetype(length))
        return {};
    // For "/a.png" the length is 6 and the message is complete at 10 bytes: with 9 the reader
    // waits, with 11 the message is refused.
    if (message.size() > kLengthBytes + qsizetype(length)) {
        refused = true;
        return {};
    }
    const QByteArray bytes = message.mid(kLengthBytes);
    // Malformed UTF-8 decodes to replacement characters, which encode to other bytes, so the
    // comparison below catches it.
    const QString picture = QString::fromUtf8(bytes);
    // A path is absolute, holds no NUL and survives the round trip through UTF-8 unchanged.
    if (bytes.contains('\0') || picture.toUtf8() != bytes || !QDir::isAbsolutePath(picture)) {
        refused = true;
        return {};
    }
    return picture;
}

} // namespace

CInstanceHandOff::CInstanceHandOff(QString socketPath, QObject* parent, int messageTimeoutMilliseconds)
    : QObject(parent), path(std::move(socketPath)), messageTimeout(messageTimeoutMilliseconds) {}

CInstanceHandOff::~CInstanceHandOff() = default;

QString CInstanceHandOff::SocketPathBeside(const QString& lockPath) {
    return lockPath + QStringLiteral(".socket");
}

QByteArray CInstanceHandOff::Message(const QString& picturePath) {
    const QByteArray bytes = picturePath.toUtf8();
    QByteArray message(kLengthBytes, '\0');
    qToBigEndian<quint32>(quint32(bytes.size()), message.data());
    return message + bytes;
}

bool CInstanceHandOff::Listen() {
    if (IsListening())
        return true;
    if (!server) {
        server = new QLocalServer(this);
        // Only the user who runs the program may hand it pictures.
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, &CInstanceHandOff::OnNewConnection);
    }
    QLocalServer::removeServer(path);
    return server->listen(path);
}

bool CInstanceHandOff::IsListening() const {
    return server && server->isListening();
}

void CInstanceHandOff::OnNewConnection() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Turned away before it is counted and before the decrement is connected, so the count
        // stays balanced.
        if (openConnections >= kMaxOpenConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openConnections;
        // Counted down on destruction, where the normal close, the expiry and an abort all end, so
        // no way out is missed or counted twice.
        connect(socket, &QObject::destroyed, this, [this] { --openConnections; });
        // Also covers the answer that a sender never reads: the connection goes in any case.
        auto* expiry = new QTimer(socket);
        expiry->setSingleShot(true);
        connect(expiry, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        expiry->start(messageTimeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        // Bytes that came before readyRead was connected would not be signalled again by
        // themselves.
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
}

void CInstanceHandOff::ReadFrom(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    bool refused = false;
    const QString picture = PathOfMessage(buffer, refused);
    // An accepted path is never empty, since a zero length is refused; empty without a refusal
    // therefore means more bytes are to come.
    if (picture.isEmpty() && !refused) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QByteArray());
    // One message per connection: anything after the answer is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(QByteArray(1, refused ? kRefused : kAccepted));
    socket->flush();
    // Closes once the pending answer is written; the disconnected signal then deletes the socket.
    socket->disconnectFromServer();
    if (!refused)
        emit PictureHandedOver(picture);
}

bool CInstanceHandOff::HandOver(const QString& socketPath, const QString& picturePath,
                                int timeoutMilliseconds) {
    return Offer(socketPath, picturePath, timeoutMilliseconds) == Answer::Accepted;
}

CInstanceHandOff::Answer CInstanceHandOff::Offer(const QString& socketPath, const QString& picturePath,
                                                 int timeoutMilliseconds) {
    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool finished = false;
    char answer = 0;
    const auto finish = [&] {
        finished = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &socket,
                     [&] { socket.write(Message(picturePath)); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [&] {
        if (socket.getChar(&answer))
            finish();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &socket, [&] {
        // The running copy closes the connection after its answer, which may arrive together.
        if (socket.bytesAvailable() > 0)
            socket.getChar(&answer);
        finish();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, finish);
    deadline.start(timeoutMilliseconds);
    socket.connectToServer(socketPath);
    // Connecting can fail inside connectToServer itself, and a quit issued before exec would be
    // lost, leaving the loop to run until the deadline.
    if (!finished)
        loop.exec();
    socket.abort();
    if (answer == kAccepted)
        return Answer::Accepted;
    // The answer is still 0 after a timeout or a failed connection, which gives NoAnswer, as does
    // an unknown byte.
    return answer == kRefused ? Answer::Refused : Answer::NoAnswer;
}
