#include "config/ConfigFile.h"

#include "ConfigTestUtil.h"
#include "LockedFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <iterator>
#include <limits>
#include <vector>

using namespace configtest;

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    // Writes `lines` joined with CR LF (each line terminated) behind the mark and loads them.
    CConfigFile LoadLines(const QStringList& lines) {
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        return LoadText(text);
    }

    CConfigFile LoadText(const QString& text, bool withMark = true) {
        const QString path = PathOf(QStringLiteral("in.cfg"));
        EXPECT_TRUE(WriteBytes(path, Utf16Le(text, withMark)));
        CConfigFile config;
        EXPECT_TRUE(config.Load(path));
        return config;
    }

    QByteArray SaveBytes(const CConfigFile& config) {
        const QString path = PathOf(QStringLiteral("out.cfg"));
        EXPECT_TRUE(config.Save(path));
        return ReadBytes(path);
    }

    QTemporaryDir dir;
};

struct ParseCase {
    const char* name;
    QStringList lines;
    // Expected entries: section, key, value, comment.
    std::vector<std::array<QString, 4>> present;
    // Section/key pairs that must not exist.
    std::vector<std::array<QString, 2>> absent;
};

QString S(const char* text) { return QString::fromUtf8(text); }

std::vector<ParseCase> ParseCases() {
    return {
        {"comment tail starts at first semicolon",
         {S("[A]"), S("a = b ; c"), S("d = e;f;g")},
         {{S("A"), S("a"), S("b"), S("; c")}, {S("A"), S("d"), S("e"), S(";f;g")}},
         {}},
        {"line without semicolon gets a lone semicolon",
         {S("[A]"), S("a = b")},
         {{S("A"), S("a"), S("b"), S(";")}},
         {}},
        {"value keeps further equals signs",
         {S("[A]"), S("x = 1 = 2")},
         {{S("A"), S("x"), S("1 = 2"), S(";")}},
         {}},
        {"blank header is ignored and keys stay in the current section",
         {S("[A]"), S("k1 = 1"), S("[ ]"), S("k2 = 2"), S("[]"), S("k3 = 3")},
         {{S("A"), S("k1"), S("1"), S(";")},
          {S("A"), S("k2"), S("2"), S(";")},
          {S("A"), S("k3"), S("3"), S(";")}},
         {{S(" "), S("k2")}, {S(""), S("k3")}}},
        {"key before the first header is dropped",
         {S("early = 1"), S("[A]"), S("late = 2")},
         {{S("A"), S("late"), S("2"), S(";")}},
         {{S(""), S("early")}, {S("A"), S("early")}}},
        {"repeated header keeps the first section only",
         {S("[A]"), S("k = first"), S("[B]"), S("b = 1"), S("[A]"), S("k = second"), S("extra = x"),
          S("[C]"), S("c = 1")},
         {{S("A"), S("k"), S("first"), S(";")},
          {S("B"), S("b"), S("1"), S(";")},
          {S("C"), S("c"), S("1"), S(";")}},
         {{S("A"), S("extra")}, {S("B"), S("extra")}, {S("B"), S("k")}}},
        {"repeated key keeps the first value and comment",
         {S("[A]"), S("k = 1 ;one"), S("k = 2 ;two")},
         {{S("A"), S("k"), S("1"), S(";one")}},
         {}},
        {"header name and key are trimmed, header comment dropped",
         {S("  [ \tName\t ]  ; about"), S("\t key \t=\t value \t")},
         {{S("Name"), S("key"), S("value"), S(";")}},
         {}},
        {"empty key accepted, lines without equals ignored",
         {S("[A]"), S(" = v"), S("no equals here"), S("; only a comment"), S(""), S("k =")},
         {{S("A"), S(""), S("v"), S(";")}, {S("A"), S("k"), S(""), S(";")}},
         {{S("A"), S("no equals here")}}},
        {"lookups are case-sensitive",
         {S("[NORMAL]"), S("Key = upper"), S("key = lower"), S("[Normal]"), S("Key = other")},
         {{S("NORMAL"), S("Key"), S("upper"), S(";")},
          {S("NORMAL"), S("key"), S("lower"), S(";")},
          {S("Normal"), S("Key"), S("other"), S(";")}},
         {{S("normal"), S("Key")}, {S("NORMAL"), S("KEY")}}},
        {"non-ASCII names and values survive",
         {S("[TAKE_PHOTOS_SET]"), S("chPage = 全部,A4,预设区域"), S("ключ = значение ;коммент")},
         {{S("TAKE_PHOTOS_SET"), S("chPage"), S("全部,A4,预设区域"), S(";")},
          {S("TAKE_PHOTOS_SET"), S("ключ"), S("значение"), S(";коммент")}},
         {}},
    };
}

TEST_F(ConfigFileTest, ParsesLinesAsTheFormatSays) {
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(c.name);
        const CConfigFile config = LoadLines(c.lines);
        for (const auto& [section, key, value, comment] : c.present) {
            ConfigEntry entry;
            ASSERT_TRUE(config.GetEntry(section, key, entry)) << section.toStdString() << "/" << key.toStdString();
            EXPECT_EQ(entry.value, value);
            EXPECT_EQ(entry.comment, comment);
            EXPECT_EQ(config.GetString(section, key), value);
        }
        for (const auto& [section, key] : c.absent) {
            ConfigEntry entry;
            EXPECT_FALSE(config.GetEntry(section, key, entry)) << section.toStdString() << "/" << key.toStdString();
        }
    }
}

TEST_F(ConfigFileTest, TellsWhetherTheFileWasUtf16Text) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf16;
    };
    const Case cases[] = {
        {"mark and lines", Utf16Le(QStringLiteral("[A]\r\nk = v\r\n"), true), true},
        {"mark only", QByteArray("\xFF\xFE", 2), true},
        {"no mark", Utf16Le(QStringLiteral("[A]\r\n"), false), false},
        {"UTF-8", QByteArray("[A]\r\nk = v\r\n"), false},
        {"odd length", QByteArray("\xFF\xFE[\0A\0]", 7), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const QString path = PathOf(QStringLiteral("in.cfg"));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CConfigFile config;
        ASSERT_TRUE(config.Load(path)) << c.name;
        EXPECT_EQ(config.WasUtf16Text(), c.utf16) << c.name;
    }
}

TEST_F(ConfigFileTest, LineSplittingFollowsCarriageReturns) {
    // The last line has no CR LF and is lost.
    CConfigFile config = LoadText(S("[A]\r\nkept = 1\r\nlost = 2"));
    EXPECT_EQ(config.GetString(S("A"), S("kept")), S("1"));
    ConfigEntry entry;
    EXPECT_FALSE(config.GetEntry(S("A"), S("lost"), entry));

    // The unit after a CR is skipped unseen, even when it is not an LF.
    config = LoadText(S("[A]\r\na = 1\rb = 2\r\n"));
    EXPECT_EQ(config.GetString(S("A"), S("a")), S("1"));
    EXPECT_FALSE(config.GetEntry(S("A"), S("b"), entry));
    EXPECT_EQ(config.GetString(S("A"), S("")), S("2"));

    // A NUL unit ends the text.
    config = LoadText(S("[A]\r\nbefore = 1\r\n") + QChar(0) + S("after = 2\r\n"));
    EXPECT_EQ(config.GetString(S("A"), S("before")), S("1"));
    EXPECT_FALSE(config.GetEntry(S("A"), S("after"), entry));
}

TEST_F(ConfigFileTest, FirstUnitIsSkippedUnseen) {
    // Without the mark the first character is eaten: "[A]" becomes "A]", no section starts
    // and the key is dropped.
    CConfigFile config = LoadText(S("[A]\r\nk = v\r\n"), false);
    EXPECT_TRUE(config.Sections().empty());

    // A NUL in place of the mark is not looked at either.
    config = LoadText(QString(QChar(0)) + S("[A]\r\nk = v\r\n"), false);
    EXPECT_EQ(config.GetString(S("A"), S("k")), S("v"));

    // Any other first unit is skipped as if it were the mark.
    config = LoadText(S("X[A]\r\nk = v\r\n"), false);
    EXPECT_EQ(config.GetString(S("A"), S("k")), S("v"));
}

TEST_F(ConfigFileTest, GetIntReadsLeadingDecimalNumber) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"12abc", 12},       {"-5", -5},          {"abc", 0},         {"", 0},
        {"+7", 7},           {"0042", 42},        {"- 5", 0},         {"3.9", 3},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"99999999999999999999", std::numeric_limits<int>::max()},
        {"-99999999999999999999", std::numeric_limits<int>::min()},
        {"\t 8", 8},         {"１２", 0}, // full-width digits are not decimal digits here
    };
    CConfigFile config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Values from the file are trimmed, so a leading tab only reaches GetInt via SetString.
        config.SetString(S("N"), S("k"), S(c.value));
        EXPECT_EQ(config.GetInt(S("N"), S("k")), c.expected);
    }
    EXPECT_EQ(config.GetInt(S("N"), S("missing")), 0);
    EXPECT_EQ(config.GetInt(S("missing"), S("k")), 0);
}

TEST_F(ConfigFileTest, ItemsSplitOnCommaTabAndLineBreaks) {
    struct Case {
        QString value;
        QStringList items;
    };
    const Case cases[] = {
        {S("a,,b , c"), {S("a"), S("b "), S(" c")}},
        {S("1, 2"), {S("1"), S(" 2")}},
        {S(",\t,a\nb\r\nc,,"), {S("a"), S("b"), S("c")}},
        {S(""), {}},
        {S(",,,"), {}},
        {S("usb\\vid_1778&pid_0206"), {S("usb\\vid_1778&pid_0206")}},
        {S("210,297"), {S("210"), S("297")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ConfigEntry entry;
        entry.SetValue(c.value);
        EXPECT_EQ(entry.items, c.items);
        EXPECT_EQ(entry.ItemCount(), c.items.size());
        EXPECT_EQ(entry.GetItem(entry.ItemCount()), QString());
        EXPECT_EQ(entry.GetItem(-1), QString());
    }

    // Through the store: items are recomputed by SetString and read back with GetItemInt.
    CConfigFile config;
    config.SetString(S("PAGE_SIZE"), S("A4"), S("210,297"));
    ConfigEntry a4;
    ASSERT_TRUE(config.GetEntry(S("PAGE_SIZE"), S("A4"), a4));
    EXPECT_EQ(a4.GetItemInt(0), 210);
    EXPECT_EQ(a4.GetItemInt(1), 297);
    EXPECT_EQ(a4.GetItemInt(2), 0);
    config.SetString(S("PAGE_SIZE"), S("A4"), S("99"));
    ASSERT_TRUE(config.GetEntry(S("PAGE_SIZE"), S("A4"), a4));
    EXPECT_EQ(a4.ItemCount(), 1);

    // Items of a loaded value: the value is trimmed first, inner tabs still split.
    const CConfigFile loaded = LoadLines({S("[A]"), S("list = x\ty , z ;c")});
    ConfigEntry list;
    ASSERT_TRUE(loaded.GetEntry(S("A"), S("list"), list));
    EXPECT_EQ(list.items, (QStringList{S("x"), S("y "), S(" z")}));
}

TEST_F(ConfigFileTest, SetStringKeepsCommentAndCreatesMissingParts) {
    CConfigFile config = LoadLines({S("[A]"), S("k = old ; note")});
    EXPECT_TRUE(config.SetString(S("A"), S("k"), S("new")));
    EXPECT_TRUE(config.SetString(S("B"), S("fresh"), S("1")));
    config.SetInt(S("A"), S("n"), -17);

    ConfigEntry entry;
    ASSERT_TRUE(config.GetEntry(S("A"), S("k"), entry));
    EXPECT_EQ(entry.value, S("new"));
    EXPECT_EQ(entry.comment, S("; note"));
    ASSERT_TRUE(config.GetEntry(S("B"), S("fresh"), entry));
    EXPECT_EQ(entry.comment, QString());
    EXPECT_EQ(config.GetString(S("A"), S("n")), S("-17"));

    EXPECT_EQ(SaveBytes(config),
              Utf16Le(S("[A]\r\nk = new; note\r\nn = -17\r\n\r\n[B]\r\nfresh = 1\r\n\r\n")));
}

TEST_F(ConfigFileTest, AddMissingFromKeepsOwnValuesAndAddsNewKeys) {
    CConfigFile own = LoadLines({S("[A]"), S("k = mine ; my note"), S("[Own]"), S("x = 1")});
    const CConfigFile shipped =
        LoadLines({S("[A]"), S("k = shipped"), S("added = 2 ; new key"), S("[New]"), S("y = 3")});

    EXPECT_TRUE(own.AddMissingFrom(shipped));
    const std::array<std::array<QString, 4>, 4> expected{{
        {S("A"), S("k"), S("mine"), S("; my note")},
        {S("A"), S("added"), S("2"), S("; new key")},
        {S("New"), S("y"), S("3"), S(";")},
        {S("Own"), S("x"), S("1"), S(";")},
    }};
    for (const auto& [section, key, value, comment] : expected) {
        ConfigEntry entry;
        ASSERT_TRUE(own.GetEntry(section, key, entry)) << qPrintable(section + "/" + key);
        EXPECT_EQ(entry.value, value) << qPrintable(key);
        EXPECT_EQ(entry.comment, comment) << qPrintable(key);
    }
    // Nothing left to add: the caller need not rewrite the file.
    EXPECT_FALSE(own.AddMissingFrom(shipped));
}

TEST_F(ConfigFileTest, AddSectionAndGetEntryFailures) {
    CConfigFile config;
    EXPECT_TRUE(config.AddSection(S("S")));
    EXPECT_FALSE(config.AddSection(S("S")));
    EXPECT_TRUE(config.AddSection(S("s")));

    ConfigEntry untouched;
    untouched.value = S("keep");
    untouched.comment = S(";c");
    untouched.items = {S("keep")};
    EXPECT_FALSE(config.GetEntry(S("S"), S("k"), untouched));
    EXPECT_FALSE(config.GetEntry(S("none"), S("k"), untouched));
    EXPECT_EQ(untouched.value, S("keep"));
    EXPECT_EQ(untouched.comment, S(";c"));
    EXPECT_EQ(untouched.items, QStringList{S("keep")});
    EXPECT_EQ(config.GetString(S("S"), S("k")), QString());

    // Empty sections are written as a header and the empty line.
    EXPECT_EQ(SaveBytes(config), Utf16Le(S("[S]\r\n\r\n[s]\r\n\r\n")));
}

TEST_F(ConfigFileTest, SaveWritesExactBytes) {
    // The documented example: a key read without a comment gains ";", a created key has none.
    CConfigFile config = LoadLines({S("[NORMAL]"), S("language = en")});
    config.SetInt(S("TAKE_PHOTOS_SET"), S("thumbnailNum"), 3);
    const QByteArray expected = Utf16Le(
        S("[NORMAL]\r\nlanguage = en;\r\n\r\n[TAKE_PHOTOS_SET]\r\nthumbnailNum = 3\r\n\r\n"));
    const QByteArray saved = SaveBytes(config);
    EXPECT_EQ(saved, expected);
    ASSERT_GE(saved.size(), 2);
    EXPECT_EQ(saved.left(2), QByteArray("\xFF\xFE", 2));

    // An empty store is the mark alone.
    EXPECT_EQ(SaveBytes(CConfigFile()), QByteArray("\xFF\xFE", 2));
}

TEST_F(ConfigFileTest, SaveSortsByCodeUnitsAndDropsCommentLines) {
    const CConfigFile config = LoadLines({
        S("; a comment line that is lost"),
        S("[a]"),
        S("ab = 2"),
        S("a = 1 ; first"),
        S("B = 0"),
        S("[B]"),
        S("z = 26"),
        S("[") + QString(QChar(0xFFFF)) + S("]"),
        S("[") + QString::fromUcs4(U"\U00010000") + S("]"),
    });
    // Upper case before lower case, a prefix before the longer name, and a surrogate pair
    // (0xD800...) before U+FFFF because the order is by UTF-16 units, not code points.
    const QString expected = S("[B]\r\nz = 26;\r\n\r\n") + S("[a]\r\nB = 0;\r\na = 1; first\r\nab = 2;\r\n\r\n") +
                             S("[") + QString::fromUcs4(U"\U00010000") + S("]\r\n\r\n") + S("[") +
                             QString(QChar(0xFFFF)) + S("]\r\n\r\n");
    EXPECT_EQ(SaveBytes(config), Utf16Le(expected));
}

TEST_F(ConfigFileTest, SaveAndLoadRoundTripIsStable) {
    // 'a = b ; c' is written 'a = b; c'; 'a = b' becomes 'a = b;' and stays so.
    const CConfigFile first = LoadLines({S("[A]"), S("a = b ; c"), S("d = e")});
    const QByteArray once = SaveBytes(first);
    EXPECT_EQ(once, Utf16Le(S("[A]\r\na = b; c\r\nd = e;\r\n\r\n")));

    CConfigFile second;
    ASSERT_TRUE(second.Load(PathOf(S("out.cfg"))));
    ConfigEntry entry;
    ASSERT_TRUE(second.GetEntry(S("A"), S("d"), entry));
    EXPECT_EQ(entry.value, S("e"));
    EXPECT_EQ(entry.comment, S(";"));
    EXPECT_EQ(SaveBytes(second), once);
}

TEST_F(ConfigFileTest, LoadReplacesPreviousContents) {
    CConfigFile config = LoadLines({S("[A]"), S("old = 1")});
    ASSERT_TRUE(WriteBytes(PathOf(S("other.cfg")), Utf16Le(S("[B]\r\nnew = 2\r\n"))));
    ASSERT_TRUE(config.Load(PathOf(S("other.cfg"))));
    EXPECT_EQ(config.Sections().size(), 1u);
    EXPECT_EQ(config.GetString(S("B"), S("new")), S("2"));
}

// ---- Bad inputs: never a crash or hang; false only when the file cannot be opened. ----

TEST_F(ConfigFileTest, MissingUnreadableOrFolderPathFailsToLoad) {
    CConfigFile config;
    config.SetString(S("A"), S("k"), S("v"));
    EXPECT_FALSE(config.Load(PathOf(S("missing.cfg"))));
    EXPECT_FALSE(config.Load(dir.path())); // a folder is not a file
    EXPECT_EQ(config.GetString(S("A"), S("k")), S("v")) << "a failed load leaves the store as it was";

    // A file without read permission, in a folder that holds the caller to its permissions
    // (as root too).
    const QString folder = PathOf(S("unreadable"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = folder + S("/locked.cfg");
    ASSERT_TRUE(WriteBytes(locked, Utf16Le(S("[A]\r\nk = w\r\n"))));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const LockedFolder lock(folder);
    if (!lock.IsLocked())
        GTEST_SKIP() << "the system does not let the test take away its rights";
    QFile probe(locked);
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the file is still readable";
    EXPECT_FALSE(config.Load(locked));
    EXPECT_EQ(config.GetString(S("A"), S("k")), S("v"));
}

TEST_F(ConfigFileTest, DegenerateFilesLoadAsEmpty) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"mark only", QByteArray("\xFF\xFE", 2)},
        {"single byte", QByteArray("\xFF", 1)},
        {"mark and odd byte", QByteArray("\xFF\xFE[", 3)},
        {"no carriage return", Utf16Le(S("[A]\nk = v\n"))},
        {"big-endian file", QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(S("degenerate.cfg"));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CConfigFile config;
        EXPECT_TRUE(config.Load(path));
        EXPECT_TRUE(config.Sections().empty());
    }
}

TEST_F(ConfigFileTest, OddLastByteIsIgnored) {
    QByteArray bytes = Utf16Le(S("[A]\r\nk = v\r\n"));
    bytes.append('\x0D'); // half a CR: must not complete a line
    const QString path = PathOf(S("odd.cfg"));
    ASSERT_TRUE(WriteBytes(path, bytes));
    CConfigFile config;
    ASSERT_TRUE(config.Load(path));
    EXPECT_EQ(config.GetString(S("A"), S("k")), S("v"));

    // The odd byte that would be the low half of the final CR: that line is lost.
    bytes = Utf16Le(S("[A]\r\nk = v\r\nlast = x"));
    bytes.append('\x0D');
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_TRUE(config.Load(path));
    ConfigEntry entry;
    EXPECT_FALSE(config.GetEntry(S("A"), S("last"), entry));
}

TEST_F(ConfigFileTest, BinaryGarbageLoadsAndRoundTripsStably) {
    QRandomGenerator random(20240611);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Random units drawn mostly from the characters the parser cares about, so the garbage
        // forms headers, keys, comments, NULs and lone surrogates often enough to matter.
        static const char16_t alphabet[] = {u'[', u']', u'=', u';', u' ', u'\t', u'\r', u'\n', u',',
                                            u'a', u'B', u'1', 0xD800, 0xDC00, 0xFFFF, 0xFEFF};
        QByteArray bytes;
        const int size = 20000 + round;
        for (int i = 0; i < size; ++i) {
            const quint32 r = random.generate();
            char16_t u = (r & 1) ? alphabet[(r >> 1) % std::size(alphabet)] : static_cast<char16_t>(r >> 16);
            if (u == 0 && i > 100)
                u = u'x'; // keep most of the file readable
            bytes.append(static_cast<char>(u & 0xFF));
            bytes.append(static_cast<char>(u >> 8));
        }
        bytes.append(static_cast<char>(random.generate() & 0xFF)); // and an odd byte
        const QString path = PathOf(S("garbage.cfg"));
        ASSERT_TRUE(WriteBytes(path, bytes));

        CConfigFile first;
        ASSERT_TRUE(first.Load(path));
        const QByteArray saved1 = SaveBytes(first);
        CConfigFile second;
        ASSERT_TRUE(second.Load(PathOf(S("out.cfg"))));
        const QByteArray saved2 = SaveBytes(second);
        EXPECT_EQ(saved1, saved2) << "whatever was read must survive a save and a reload";
        EXPECT_EQ(first.Sections().size(), second.Sections().size());
    }
}

TEST_F(ConfigFileTest, FiftyMegabyteFileLoads) {
    // One valid section, a very long line, millions of repeated keys and a last distinct key:
    // the reader must stay linear and keep only the first of each key.
    QString text = S("[BIG]\r\nfirst = 1\r\n");
    text += S("long = ") + QString(4 * 1024 * 1024, u'x') + S("\r\n");
    const QString repeated = S("dup = v ; repeated line\r\n");
    const qsizetype targetUnits = 25 * 1024 * 1024; // 50 MB of UTF-16
    text.reserve(targetUnits + 64);
    text += S("dup = first\r\n");
    while (text.size() < targetUnits)
        text += repeated;
    text += S("last = 2\r\n");
    const QString path = PathOf(S("big.cfg"));
    ASSERT_TRUE(WriteBytes(path, Utf16Le(text)));
    text.clear();
    text.squeeze();
    ASSERT_GE(QFileInfo(path).size(), 50 * 1024 * 1024);

    CConfigFile config;
    ASSERT_TRUE(config.Load(path));
    EXPECT_EQ(config.GetString(S("BIG"), S("first")), S("1"));
    EXPECT_EQ(config.GetString(S("BIG"), S("dup")), S("first"));
    EXPECT_EQ(config.GetString(S("BIG"), S("last")), S("2"));
    EXPECT_EQ(config.GetString(S("BIG"), S("long")).size(), 4 * 1024 * 1024);
}

// ---- Save failures leave the old file intact. ----

TEST_F(ConfigFileTest, SaveReplacesLongerFileCompletely) {
    const QString path = PathOf(S("config.cfg"));
    ASSERT_TRUE(WriteBytes(path, QByteArray(100000, 'z')));
    CConfigFile config;
    config.SetString(S("A"), S("k"), S("v"));
    ASSERT_TRUE(config.Save(path));
    EXPECT_EQ(ReadBytes(path), Utf16Le(S("[A]\r\nk = v\r\n\r\n")));
}

TEST_F(ConfigFileTest, SaveIntoMissingFolderFails) {
    CConfigFile config;
    config.SetString(S("A"), S("k"), S("v"));
    EXPECT_FALSE(config.Save(PathOf(S("no/such/folder/config.cfg"))));
    EXPECT_FALSE(config.Save(dir.path())); // the path names a folder
}

TEST_F(ConfigFileTest, FolderThatTakesNoNewFilesIsWrittenInPlace) {
    const QString folder = PathOf(S("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + S("/config.cfg");
    const QString readOnly = folder + S("/readonly.cfg");
    const QByteArray old = Utf16Le(S("[A]\r\nk = old;\r\n\r\n"));
    ASSERT_TRUE(WriteBytes(path, old));
    ASSERT_TRUE(WriteBytes(readOnly, old));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

    CConfigFile config;
    config.SetString(S("A"), S("k"), S("new"));
    const LockedFolder lock(folder);
    if (!lock.IsLocked())
        GTEST_SKIP() << "the system does not let the test take away its right to create files";

    // The file is writable although no file can be created beside it.
    EXPECT_TRUE(config.Save(path));
    EXPECT_EQ(ReadBytes(path), Utf16Le(S("[A]\r\nk = new\r\n\r\n")));
    // A file that is not writable, or that does not exist yet, cannot be saved there.
    EXPECT_FALSE(config.Save(readOnly));
    EXPECT_EQ(ReadBytes(readOnly), old);
    EXPECT_FALSE(config.Save(folder + S("/new.cfg")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{S("config.cfg"), S("readonly.cfg")}));
}

// ---- No value can put a line of its own into the file. ----

TEST_F(ConfigFileTest, LineBreaksInAValueNeverReachTheFile) {
    struct Case {
        QString value;
        QString stored; // what the store holds after SetString
    };
    const Case cases[] = {
        {S("scan\r\nsavePath = /elsewhere"), S("scan\tsavePath = /elsewhere")},
        {S("scan\nsavePath = /elsewhere"), S("scan\tsavePath = /elsewhere")},
        {S("scan\rsavePath = /elsewhere"), S("scan\tsavePath = /elsewhere")},
        {S("a\r\n\r\nb\n\nc"), S("a\tb\tc")},
        {S("\nlead"), S("\tlead")},
        {S("trail\r\n"), S("trail\t")},
        {S("no break, here"), S("no break, here")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        CConfigFile config;
        config.SetString(S("TAKE_PHOTOS_SET"), S("savePath"), S("/home/scans"));
        config.SetString(S("TAKE_PHOTOS_SET"), S("fileName"), c.value);
        EXPECT_EQ(config.GetString(S("TAKE_PHOTOS_SET"), S("fileName")), c.stored);

        // Every line of the file ends with CR LF and holds no other CR or LF.
        const QByteArray bytes = SaveBytes(config);
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
        for (const QString& line : text.split(S("\r\n")))
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();

        CConfigFile loaded;
        ASSERT_TRUE(loaded.Load(PathOf(S("out.cfg"))));
        ASSERT_EQ(loaded.Sections().size(), 1u);
        const CConfigFile::Section& section = loaded.Sections().begin()->second;
        EXPECT_EQ(section.size(), 2u) << "no key was added";
        EXPECT_EQ(loaded.GetString(S("TAKE_PHOTOS_SET"), S("savePath")), S("/home/scans"));
        ConfigEntry entry;
        ASSERT_TRUE(loaded.GetEntry(S("TAKE_PHOTOS_SET"), S("fileName"), entry));
        EXPECT_EQ(entry.items, CConfigFile::SplitItems(c.value)) << "a list keeps its items";
    }
}

} // namespace
