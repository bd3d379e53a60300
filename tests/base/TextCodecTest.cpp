#include "base/TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, SystemCodePageIsUtf8) {
    const QString text = QString::fromUtf8("Grüße, 文字 😀");
    EXPECT_EQ(ToAnsi(text), text.toUtf8());
    EXPECT_EQ(FromAnsi(text.toUtf8()), text);
    EXPECT_EQ(ToAnsi(text, 1252), text.toUtf8()); // other pages mean UTF-8 here
    EXPECT_TRUE(ToAnsi(QString()).isEmpty());
    EXPECT_TRUE(FromAnsi(QByteArray(), 936).isEmpty());
}

TEST(TextCodec, Gb18030RoundTripsEveryCharacter) {
    // GB18030 holds all of Unicode, including characters outside the basic plane.
    const QString text = QString::fromUtf8("中文识别 abc ÄÖ 𠀀 😀");
    const QByteArray bytes = ToAnsi(text, 936);
    EXPECT_EQ(bytes.left(4), QByteArray("\xD6\xD0\xCE\xC4")); // 中文
    EXPECT_EQ(FromAnsi(bytes, 936), text);
}

TEST(TextCodec, Big5Hkscs) {
    const QString text = QString::fromUtf8("繁體中文");
    const QByteArray bytes = ToAnsi(text, 950);
    EXPECT_EQ(bytes.left(2), QByteArray("\xC1\x63")); // 繁
    EXPECT_EQ(FromAnsi(bytes, 950), text);
}

// iconv holds "ê" and "Ê" back in case a combining mark follows (BIG5-HKSCS has codes for
// the pairs): they must still arrive, in their place, at the end of a text and before a
// character that has to be replaced.
TEST(TextCodec, Big5HkscsKeepsCharactersHeldForACombiningMark) {
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ê", QByteArray("\x88\xA7")},
        {"Ê", QByteArray("\x88\x66")},
        {"têteÊ", QByteArray("t\x88\xA7te\x88\x66")},
        {"ê😀", QByteArray("\x88\xA7?")},
        {"Ê😀ê", QByteArray("\x88\x66?\x88\xA7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ToAnsi(text, 950), c.bytes);
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(FromAnsi(c.bytes, 950), text);
        }
    }
}

TEST(TextCodec, UnexpressibleCharactersBecomeQuestionMarks) {
    // An emoji is one '?', not two, and the text around it survives.
    const QString text = QString::fromUtf8("a😀b");
    EXPECT_EQ(ToAnsi(text, 950), QByteArray("a?b"));
    // A lone surrogate cannot be converted by any page.
    QString broken = "x";
    broken.append(QChar(0xD800));
    broken.append('y');
    EXPECT_EQ(ToAnsi(broken, 936), QByteArray("x?y"));
}

TEST(TextCodec, InvalidBytesBecomeReplacementCharacters) {
    const QString decoded = FromAnsi(QByteArray("ok\xFF\xFFok", 6), 950);
    EXPECT_TRUE(decoded.startsWith("ok"));
    EXPECT_TRUE(decoded.endsWith("ok"));
    EXPECT_TRUE(decoded.contains(QChar(0xFFFD)));
    // A truncated multi-byte sequence at the end does not hang or crash.
    const QString truncated = FromAnsi(QByteArray("\xD6", 1), 936);
    EXPECT_EQ(truncated, QString(QChar(0xFFFD)));
}

TEST(TextCodec, LargeTextConvertsWhole) {
    QString text;
    for (int i = 0; i < 100000; ++i)
        text.append(QChar(0x4E00 + (i % 2000)));
    const QByteArray bytes = ToAnsi(text, 936);
    EXPECT_EQ(FromAnsi(bytes, 936), text);
}
