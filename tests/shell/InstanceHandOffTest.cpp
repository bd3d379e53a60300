/*
 * Drives both ends of the hand-over in one process: a CInstanceHandOff listens on a socket in a
 * temporary directory while the same thread plays the second copy, either through the static
 * HandOver or with a bare QLocalSocket writing bytes of its own. A path that is taken comes out as
 * the PictureHandedOver signal, which a spy collects; for refused or unfinished messages the spy
 * has to stay empty. Because one thread serves both ends, the raw senders must keep running the
 * event loop, or the listener would not get to read what they wrote.
 */
#include "shell/InstanceHandOff.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

class InstanceHandOffTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString SocketPath() const { return CInstanceHandOff::SocketPathBeside(dir.filePath("lock")); }

    // Sends raw bytes as a second copy would and returns the running copy's answer byte
    // (0 when none came), while this thread keeps serving the listening side.
    static char RawAnswer(const QString& socketPath, const QByteArray& message) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(2000))
            return 0;
        socket.write(message);
        socket.flush();
        char answer = 0;
        for (int round = 0; round < 100 && answer == 0; ++round) {
            // Serves the listener first, so that it can accept, read and answer before this side
            // waits. A round takes at most about 40 ms, which bounds the whole wait at about 4
            // seconds for 100 rounds.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The answer may already have arrived during processEvents; waitForReadyRead waits for
            // new data only, so bytesAvailable is asked first.
            if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(20))
                socket.getChar(&answer);
        }
        return answer;
    }

    QTemporaryDir dir;
};

TEST_F(InstanceHandOffTest, AbsolutePathsReachTheRunningCopyUnchanged) {
    CInstanceHandOff running(SocketPath());
    ASSERT_TRUE(running.Listen());
    QSignalSpy handed(&running, &CInstanceHandOff::PictureHandedOver);

    const QStringList paths = {
        "/pictures/page 1.jpg", QString::fromUtf8("/home/zoë/Bilder/Übersicht – 2026.png"),
        "/tmp/a\nb.tif",                // a newline is a legal file-name character
        "/tmp/$(touch pwned);`id`.bmp", // never reaches a shell: taken as it stands
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(CInstanceHandOff::HandOver(SocketPath(), path));
        // The signal may come before HandOver returns or only afterwards. QSignalSpy::wait counts
        // only signals that arrive while it waits, so the count is looked at first.
        ASSERT_TRUE(handed.count() > 0 || handed.wait(10000));
        EXPECT_EQ(handed.takeFirst().at(0).toString(), path);
    }
}

TEST_F(InstanceHandOffTest, MalformedMessagesAreRefused) {
    CInstanceHandOff running(SocketPath());
    ASSERT_TRUE(running.Listen());
    QSignalSpy handed(&running, &CInstanceHandOff::PictureHandedOver);

    QByteArray tooLong(4, '\0');
    // A length alone, four bytes big-endian and one above the limit, with no path after it: the
    // refusal has to come from the length itself, without waiting for a body.
    qToBigEndian<quint32>(CInstanceHandOff::kMaxPathBytes + 1, tooLong.data());
    QByteArray trailing = CInstanceHandOff::Message("/a.jpg") + "x";
    // The size of 8 is given because the text would otherwise end at the NUL, as "/a".
    QByteArray withNul = CInstanceHandOff::Message(QString::fromLatin1("/a\0b.jpg", 8));
    QByteArray notUtf8 = CInstanceHandOff::Message("/abc.jpg");
    // Byte 6 is the third of the path, after the 4 bytes of length: "/abc.jpg" becomes "/a", 0xff,
    // "c.jpg". The byte 0xff occurs in no UTF-8 text.
    notUtf8[6] = char(0xff);
    const struct {
        const char* what;
        QByteArray message;
    } cases[] = {
        {"relative path", CInstanceHandOff::Message("page.jpg")},
        {"empty path", CInstanceHandOff::Message("")},
        {"length beyond any path", tooLong},
        {"bytes after the path", trailing},
        {"NUL inside", withNul},
        {"not UTF-8", notUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RawAnswer(SocketPath(), c.message), CInstanceHandOff::kRefused);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(handed.count(), 0);
    EXPECT_FALSE(CInstanceHandOff::HandOver(SocketPath(), "relative.jpg"));
}

TEST_F(InstanceHandOffTest, MessageSplitAcrossWritesIsJoined) {
    CInstanceHandOff running(SocketPath());
    ASSERT_TRUE(running.Listen());
    QSignalSpy handed(&running, &CInstanceHandOff::PictureHandedOver);

    const QByteArray message = CInstanceHandOff::Message("/pictures/slow.png");
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // One byte per write, with the listener served in between, so that it meets the message cut
    // inside the length as well as inside the path.
    for (char byte : message) {
        socket.write(&byte, 1);
        socket.flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(handed.count() > 0 || handed.wait(10000));
    EXPECT_EQ(handed.takeFirst().at(0).toString(), "/pictures/slow.png");
}

TEST_F(InstanceHandOffTest, IncompleteMessagesAreDroppedAfterTheMessageTime) {
    CInstanceHandOff running(SocketPath(), nullptr, 300);
    ASSERT_TRUE(running.Listen());
    QSignalSpy handed(&running, &CInstanceHandOff::PictureHandedOver);

    // Senders that stop half-way, or never send, and more of them than are served at once.
    const QByteArray message = CInstanceHandOff::Message("/pictures/never.png");
    // In turn: half of the length, everything but the last byte, and nothing at all.
    const QByteArray parts[] = {message.left(2), message.left(message.size() - 1), QByteArray()};
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (int i = 0; i < CInstanceHandOff::kMaxOpenConnections + 8; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(SocketPath());
        ASSERT_TRUE(socket->waitForConnected(2000));
        socket->write(parts[i % 3]);
        socket->flush();
        senders.push_back(std::move(socket));
    }
    // Both ends must be closed: each sender has seen the disconnection, and the running copy holds
    // no connection open.
    const auto allDropped = [&] {
        for (const auto& socket : senders) {
            if (socket->state() != QLocalSocket::UnconnectedState)
                return false;
        }
        return running.OpenConnections() == 0;
    };
    QDeadlineTimer deadline(10000);
    int mostOpen = 0;
    while (!allDropped() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A timeout of 0 lets each sender notice a closed connection without holding up the loop
        // that serves the listener.
        for (const auto& socket : senders)
            socket->waitForDisconnected(0);
        mostOpen = std::max(mostOpen, running.OpenConnections());
    }
    EXPECT_TRUE(allDropped());
    EXPECT_LE(mostOpen, CInstanceHandOff::kMaxOpenConnections);
    EXPECT_EQ(handed.count(), 0);

    // A sender that completes its message is still served.
    EXPECT_TRUE(CInstanceHandOff::HandOver(SocketPath(), "/pictures/whole.png"));
}

TEST_F(InstanceHandOffTest, NobodyListeningIsNotAHandOver) {
    // No socket at all, and a socket file left behind by a copy that ended.
    EXPECT_FALSE(CInstanceHandOff::HandOver(SocketPath(), "/a.jpg", 1000));
    {
        CInstanceHandOff ended(SocketPath());
        ASSERT_TRUE(ended.Listen());
    }
    // Whether or not the ended copy removed its socket file, something must lie at the path for
    // the next check; if nothing is there, an empty ordinary file takes its place.
    QFile stale(SocketPath());
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    EXPECT_FALSE(CInstanceHandOff::HandOver(SocketPath(), "/a.jpg", 1000));

    // The next holder of the lock replaces what was left there.
    CInstanceHandOff running(SocketPath());
    EXPECT_TRUE(running.Listen());
    EXPECT_TRUE(CInstanceHandOff::HandOver(SocketPath(), "/a.jpg"));
}

TEST_F(InstanceHandOffTest, OnlyTheUserMayConnect) {
    CInstanceHandOff running(SocketPath());
    ASSERT_TRUE(running.Listen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(SocketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // 077 masks the rights of group and others: mode 0700 gives 0, while 0755 would give 055. The
    // mode is printed in octal when the check fails.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << (info.st_mode & 0777);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
