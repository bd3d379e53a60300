/*
 * Checks the two name rules around saving. One proposes a name without extension for the save
 * prompt, from the document's path or, failing that, its title; the other picks the type to write
 * from a finished name's extension. Both are tables of plain strings and touch no file.
 */
#include "document/PictureTypes.h"
#include "document/doc/SaveNames.h"

#include <gtest/gtest.h>

TEST(SaveNames, ProposalForTheSavePrompt) {
    struct Case {
        const char* pathName;
        const char* title;
        bool replace;
        const char* proposal;
    };
    // A path wins over the title. A title containing %, #, ; or a backslash is replaced as a
    // whole, not stripped of the character.
    const Case cases[] = {
        {"/home/ann/page.jpg", "page.jpg", true, "/home/ann/page"},
        {"/home/ann/page.2.jpg", "", true, "/home/ann/page.2"},
        {"/home/ann/v1.0/page", "", true, "/home/ann/v1.0/page"}, // a dot in a folder is no extension
        {"", "Untitled", true, "Untitled"},
        {"", "notes.png", true, "notes"},
        {"", "scan 50%.jpg", true, "UntitledImage"},
        {"", "a#b", true, "UntitledImage"},
        {"", "a;b", true, "UntitledImage"},
        {"", "a\\b", true, "UntitledImage"},
        {"", "Untitled", false, ""}, // without replace the title is not used
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeSaveName(QString::fromUtf8(c.pathName), QString::fromUtf8(c.title), c.replace),
                  QString::fromUtf8(c.proposal))
            << c.pathName << " | " << c.title;
}

TEST(SaveNames, WriteTypeComesFromTheExtension) {
    struct Case {
        const char* name;
        int type;
    };
    // Case does not matter, and ".tmp" is written as BMP. PDF gives no type here, although the
    // prompt offers it for saving.
    const Case cases[] = {
        {"/t/a.bmp", kTypeBmp},   {"/t/a.JPEG", kTypeJpg}, {"/t/a.jfif", kTypeJpg}, {"/t/a.png", kTypePng},
        {"/t/a.tiff", kTypeTif},  {"/t/a.tmp", kTypeBmp},  {"/t/a.TMP", kTypeBmp},  {"/t/a.pdf", kTypeNone},
        {"/t/a.gif", kTypeNone},  {"/t/a.", kTypeNone},    {"/t/scanjpeg", kTypeNone},
        {"/t.png/scan", kTypeNone}, // only the file name's own extension counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteTypeForName(QString::fromUtf8(c.name)), c.type) << c.name;
}
