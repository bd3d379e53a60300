#include "document/doc/XdgMailComposer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A stand-in for xdg-email that writes each argument it got on a line of its own.
TEST(XdgMailComposer, PassesTheAttachmentAsOneArgumentWithoutAShell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("fake-xdg-email"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString attachment = dir.filePath(QStringLiteral("a b; $(touch x) 'c'.jpg"));
    CXdgMailComposer composer(script);
    ASSERT_TRUE(composer.Compose(attachment));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), QStringLiteral("--attach\n") + attachment + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));

    CXdgMailComposer missing(dir.filePath(QStringLiteral("no-such-program")));
    EXPECT_FALSE(missing.Compose(attachment));
}
