/*
 * Feeds small hand-written texts and a painted strip to the readers of language resources and
 * checks the results. The text readers take the bytes, a name for messages and a list of problems:
 * a bad line is reported there and reading goes on, while for menus and toolbars an empty optional
 * means that the input as a whole is unusable. One menu source is read for three languages to show
 * how conditions select lines. The picture test covers cutting one wide image into equal cells and
 * making one colour transparent.
 */
#include "platform/resources/ImageStrip.h"
#include "platform/resources/ResourceFormats.h"

#include <gtest/gtest.h>

TEST(ResourceFormats, UnescapeText) {
    // Each pair of backslashes in this table is a single one in the tested text. The sixth input
    // therefore holds two backslashes and an n and must give one backslash and an n: a scan from
    // left to right uses up both backslashes together, whereas replacing \n first would find a
    // line feed in the middle.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\\nb", "a\nb"},
        {"a\\r\\nb", "a\r\nb"},
        {"tab\\there", "tab\there"},
        {"back\\\\slash", "back\\slash"},
        {"\\\\n is not a line feed", "\\n is not a line feed"},
        {"unknown \\x stays", "unknown \\x stays"},
        {"ends with \\", "ends with \\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ResourceFormats, ReadTsvSkipsCommentsAndReportsBadLines) {
    const QByteArray text = "\xef\xbb\xbf# comment\n"
                            "61804\tAlready running.\r\n"
                            "\n"
                            "no tab here\n"
                            "\tno key\n"
                            "57344\tT\\te\\nssel\n"
                            "61810\t\n";
    QStringList problems;
    const auto entries = ReadTsv(text, "shell.tsv", &problems);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "61804");
    EXPECT_EQ(entries[0].second, "Already running.");
    EXPECT_EQ(entries[1].second, "T\te\nssel");
    EXPECT_EQ(entries[2].second, ""); // kept: the content test catches empty strings
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].startsWith("shell.tsv:4:"));
    EXPECT_TRUE(problems[1].startsWith("shell.tsv:5:"));
}

TEST(ResourceFormats, ReadMenuNestsByIndentationAndHonoursLanguageConditions) {
    const QByteArray structure = "# main\n"
                                 "popup file\n"
                                 "    57601 Ctrl+O\n"
                                 "    [ch cht] 32874\n"
                                 "    [!ch] 32877\n"
                                 "    ---\n"
                                 "    popup recent\n"
                                 "        57616\n"
                                 "    [ch] popup extra\n"
                                 "        32850\n"
                                 "    57665\n"
                                 "popup help\n"
                                 "  57664\n";
    // A popup is looked up by its path of names, so recent inside file is file/recent; a command
    // is looked up by its number alone.
    const QHash<QString, QString> texts{{"file", "&File"},   {"file/recent", "Recent"},
                                        {"file/extra", "X"}, {"help", "&Help"},
                                        {"57601", "&Open"},  {"32874", "Text"},
                                        {"32877", "PDF"},    {"57616", "(none)"},
                                        {"32850", "Clear"},  {"57665", "E&xit"},
                                        {"57664", "About"}};
    QStringList problems;
    const auto en = ReadMenu(structure, texts, "en", "128.menu", &problems);
    ASSERT_TRUE(en.has_value());
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(en->items.size(), 2u);
    const auto& file = en->items[0];
    EXPECT_TRUE(file.IsPopup());
    EXPECT_EQ(file.text, "&File");
    // [!ch] lets 32877 through for en, while [ch cht] and [ch] drop their lines. Dropping popup
    // extra takes its child 32850 with it.
    ASSERT_EQ(file.children.size(), 5u); // open, pdf, separator, recent, exit
    EXPECT_EQ(file.children[0].id, 57601);
    EXPECT_EQ(file.children[0].shortcut, "Ctrl+O");
    EXPECT_EQ(file.children[1].id, 32877);
    EXPECT_TRUE(file.children[2].separator);
    EXPECT_EQ(file.children[3].text, "Recent");
    ASSERT_EQ(file.children[3].children.size(), 1u);
    EXPECT_EQ(file.children[3].children[0].id, 57616);
    EXPECT_EQ(file.children[4].id, 57665);
    EXPECT_EQ(en->items[1].children.at(0).id, 57664);

    // The upper-case code has to match the lower-case conditions. Compared with en, 32877 goes
    // while 32874 and popup extra come in: 5 - 1 + 2 = 6 children.
    const auto ch = ReadMenu(structure, texts, "CH", "128.menu", &problems);
    ASSERT_TRUE(ch.has_value());
    const auto& chFile = ch->items[0].children;
    ASSERT_EQ(chFile.size(), 6u); // open, text, separator, recent, extra, exit
    EXPECT_EQ(chFile[1].id, 32874);
    EXPECT_EQ(chFile[4].text, "X");
    EXPECT_EQ(chFile[4].children.at(0).id, 32850);

    // Codes are compared whole: cht starts with ch but is not ch, so [!ch] admits 32877 and [ch]
    // leaves extra out.
    const auto cht = ReadMenu(structure, texts, "cht", "128.menu", &problems);
    ASSERT_TRUE(cht.has_value());
    EXPECT_EQ(cht->items[0].children.size(), 6u); // text and pdf, no extra popup
    EXPECT_TRUE(problems.isEmpty());
}

TEST(ResourceFormats, ReadMenuReportsMissingTextsAndBadLines) {
    // Each of the last three lines causes one problem: no text for 57601, a word where a number
    // belongs, and a condition without its closing bracket. Only the first still yields an item,
    // with its number as the text.
    const QByteArray structure = "popup file\n"
                                 "    57601\n"
                                 "    banana\n"
                                 "    [ch 57602\n";
    QStringList problems;
    const auto menu = ReadMenu(structure, {{"file", "File"}}, "en", "m", &problems);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->items[0].children.size(), 1u);
    EXPECT_EQ(menu->items[0].children[0].text, "57601"); // still usable
    EXPECT_EQ(problems.size(), 3);
    EXPECT_FALSE(ReadMenu("# nothing\n", {}, "en", "m", &problems).has_value());
}

TEST(ResourceFormats, ReadToolbar) {
    QStringList problems;
    // A separator becomes command 0 and so keeps its place between the buttons; the line x is
    // reported and adds nothing.
    const auto toolbar = ReadToolbar("# main\nsize 28 24\n57601\n---\n32807\nx\n", "t", &problems);
    ASSERT_TRUE(toolbar.has_value());
    EXPECT_EQ(toolbar->buttonWidth, 28);
    EXPECT_EQ(toolbar->buttonHeight, 24);
    EXPECT_EQ(toolbar->commands, (std::vector<int>{57601, 0, 32807}));
    EXPECT_EQ(problems.size(), 1);
    EXPECT_FALSE(ReadToolbar("57601\n", "t", &problems).has_value()); // no size
    EXPECT_FALSE(ReadToolbar("size 0 16\n", "t", &problems).has_value());
}

TEST(ResourceFormats, SplitCommandString) {
    EXPECT_EQ(SplitCommandString("Open a picture\nOpen"), std::make_pair(QString("Open a picture"), QString("Open")));
    // Without a line feed the one text serves as both parts.
    EXPECT_EQ(SplitCommandString("Only status"), std::make_pair(QString("Only status"), QString("Only status")));
    EXPECT_EQ(SplitCommandString(""), std::make_pair(QString(), QString()));
}

TEST(ImageStrip, CutsPicturesAndMasksTheTransparentColour) {
    QImage strip(28 * 3 + 5, 28, QImage::Format_RGB32); // a partial fourth picture
    strip.fill(QColor(77, 176, 236));
    strip.setPixel(1, 1, qRgb(10, 20, 30));
    // Strip column 30 is column 2 of the second picture (30 = 1 * 28 + 2). Only blue differs, 237
    // against 236, so the colour match has to be exact.
    strip.setPixel(28 + 2, 3, qRgb(77, 176, 237)); // one off: stays
    const auto pictures = CutImageStrip(strip, 28);
    ASSERT_EQ(pictures.size(), 3u);
    for (const QImage& picture : pictures) {
        EXPECT_EQ(picture.size(), QSize(28, 28));
        EXPECT_TRUE(picture.hasAlphaChannel());
    }
    EXPECT_EQ(qAlpha(pictures[0].pixel(0, 0)), 0);
    // qRgb sets alpha to 255, so equality also proves that the pixel is opaque.
    EXPECT_EQ(pictures[0].pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(pictures[1].pixel(2, 3), qRgb(77, 176, 237));
    EXPECT_EQ(qAlpha(pictures[2].pixel(27, 27)), 0);

    // A null image, a cell width of zero and a cell wider than the strip's 89 pixels each give an
    // empty list.
    EXPECT_TRUE(CutImageStrip(QImage(), 28).empty());
    EXPECT_TRUE(CutImageStrip(strip, 0).empty());
    EXPECT_TRUE(CutImageStrip(strip, 200).empty());
}
