/*
 * Checks the data behind the picture file dialogs without opening one. Each test builds a request
 * from the save flag, the incoming picture type, a proposed name and the caller's flags, then
 * reads back its title, filter rows, preselected row and default extension. Later tests hand the
 * same request to the functions that interpret the user's answer: a filter index becomes a picture
 * type or an extension, and a name typed without an extension is completed. Filter indices
 * therefore make sense only together with the request they came from.
 */
#include "document/PictureTypes.h"
#include "document/doc/PicturePrompt.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Reduces the rows to their type numbers in row order, so one vector comparison checks which rows
// exist, how many there are and where each stands.
std::vector<int> TypesOf(const PicturePromptRequest& request) {
    std::vector<int> types;
    for (const PicturePromptFilter& filter : request.filters)
        types.push_back(filter.type);
    return types;
}

} // namespace

TEST(PicturePrompt, OpenModeOffersEveryRowButPdf) {
    const PicturePromptRequest request = BuildPicturePromptRequest(false, kPromptCombinedType, {}, PromptFlag::FileMustExist);
    // Plain numbers rather than the constants: renumbering a type makes this line fail. The
    // leading -1 is the combined row.
    EXPECT_EQ(TypesOf(request), (std::vector<int>{-1, 1, 3, 4, 6}));
    EXPECT_EQ(request.title, QStringLiteral("Open image file"));
    EXPECT_EQ(request.selectedFilter, 0);
    // The combined type has no single extension of its own, so the default falls back to BMP.
    EXPECT_EQ(request.defaultExtension, QStringLiteral("bmp"));
    // The caller's flag is kept and two more are merged in, in open mode too.
    EXPECT_EQ(request.flags, PromptFlag::FileMustExist | PromptFlag::HideReadOnly | PromptFlag::OverwritePrompt);
    EXPECT_EQ(request.filters[0].DialogFilter(),
              QStringLiteral("Supported files (*.bmp *.jpg *.jpeg *.png *.tif *.tiff)"));
    EXPECT_EQ(request.filters[2].DialogFilter(), QStringLiteral("JPG files (*.jpg *.jpeg)"));
}

TEST(PicturePrompt, SaveModeAddsPdfLast) {
    const PicturePromptRequest request = BuildPicturePromptRequest(true, kTypePdf, QStringLiteral("/tmp/a"), 0);
    EXPECT_EQ(TypesOf(request), (std::vector<int>{-1, 1, 3, 4, 6, 21}));
    EXPECT_EQ(request.title, QStringLiteral("Save image file"));
    // This is a zero-based position in the filter list, not a type number: type 21 stands in the
    // sixth row, hence 5.
    EXPECT_EQ(request.selectedFilter, 5);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("pdf"));
    EXPECT_EQ(request.initialName, QStringLiteral("/tmp/a"));
    EXPECT_EQ(request.filters[5].DialogFilter(), QStringLiteral("PDF files (*.pdf)"));
}

TEST(PicturePrompt, PreselectionAndDefaultExtensionFollowTheInType) {
    struct Case {
        bool save;
        int inType;
        int selected;
        const char* extension;
    };
    // The expected positions follow the row order: combined 0, BMP 1, JPG 2, PNG 3, TIF 4. Row and
    // extension are worked out separately, so PDF in open mode falls back to row 0 yet keeps
    // "pdf".
    const Case cases[] = {
        {true, kTypeNone, 1, "bmp"},  // no type counts as BMP
        {true, kTypeJpg, 2, "jpg"},
        {true, kTypePng, 3, "png"},
        {false, kTypeTif, 4, "tif"},
        {false, kTypePdf, 0, "pdf"}, // not offered for opening: the first filter
        {true, 99, 0, ""},           // no row at all: first filter, no extension
    };
    for (const Case& c : cases) {
        const PicturePromptRequest request = BuildPicturePromptRequest(c.save, c.inType, {}, 0);
        EXPECT_EQ(request.selectedFilter, c.selected) << c.inType;
        EXPECT_EQ(request.defaultExtension, QLatin1String(c.extension)) << c.inType;
    }
}

TEST(PicturePrompt, ChosenFilterGivesTheType) {
    const PicturePromptRequest request = BuildPicturePromptRequest(true, kTypeJpg, {}, 0);
    EXPECT_EQ(PromptTypeOfFilter(request, 0), kPromptCombinedType);
    EXPECT_EQ(PromptTypeOfFilter(request, 3), kTypePng);
    EXPECT_EQ(PromptTypeOfFilter(request, 5), kTypePdf);
    // Save mode has six rows, 0 to 5, so 6 is the first index past the end. It and the negative
    // index give no type instead of reading outside the list.
    EXPECT_EQ(PromptTypeOfFilter(request, 6), kTypeNone);
    EXPECT_EQ(PromptTypeOfFilter(request, -1), kTypeNone);
}

TEST(PicturePrompt, EveryPictureTypeCanBeSavedButNone) {
    for (int type : {kTypeBmp, kTypeJpg, kTypePng, kTypeTif, kTypePdf})
        EXPECT_TRUE(IsSaveType(type)) << type;
    EXPECT_FALSE(IsSaveType(kTypeNone));
    // 2 is a gap in the numbering, between BMP at 1 and JPG at 3, so a plain range check would
    // wrongly accept it.
    EXPECT_FALSE(IsSaveType(2));
}

TEST(PicturePrompt, SupportedFilesAreExactlyTheTypesThatOpen) {
    // Every name the combined filter offers opens, and it offers every name a single row does.
    const PicturePromptRequest request = BuildPicturePromptRequest(false, kPromptCombinedType, {}, 0);
    const QStringList supported = request.filters[0].patterns.split(QLatin1Char(';'));
    QStringList ofRows;
    // Starts at 1 because row 0 is the combined row being checked against the others.
    for (std::size_t i = 1; i < request.filters.size(); ++i)
        ofRows += request.filters[i].patterns.split(QLatin1Char(';'));
    // List equality also compares order and repeats, so the combined row must name each pattern
    // once, in the order of the single rows.
    EXPECT_EQ(supported, ofRows);
    // Dropping the leading star turns "*.tif" into ".tif" and the tested name into "scan.tif".
    for (const QString& pattern : supported)
        EXPECT_NE(typeFromExtension(QStringLiteral("scan") + pattern.mid(1)), kTypeNone) << pattern.toStdString();
}

TEST(PicturePrompt, NameWithoutExtensionTakesTheChosenFiltersOne) {
    // Saving a picture that came from a JPEG file: the prompt's own default is "jpg".
    const PicturePromptRequest save = BuildPicturePromptRequest(true, kTypeJpg, {}, 0);
    struct Case {
        const char* chosen;
        int filter;
        const char* result;
    };
    const Case cases[] = {
        {"/d/doc000", 3, "/d/doc000.png"},
        {"/d/doc000", 1, "/d/doc000.bmp"},
        {"/d/doc000", 4, "/d/doc000.tif"},
        {"/d/doc000", 5, "/d/doc000.pdf"},
        {"/d/doc000", 0, "/d/doc000.jpg"},       // "Supported files": the in-type's
        {"/d/doc000", 9, "/d/doc000.jpg"},       // no such filter: the in-type's
        {"/d/doc000.bmp", 3, "/d/doc000.bmp"},   // a typed extension is the user's choice
        {"/d.old/doc000", 3, "/d.old/doc000.png"}, // a dot in a folder is no extension
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        const PicturePromptResult result{QLatin1String(c.chosen), c.filter};
        EXPECT_EQ(ChosenNameWithExtension(save, result), QLatin1String(c.result)) << c.chosen << " " << c.filter;
    }
    // The JPG row holds two patterns and its first one supplies the extension; row 0 falls back to
    // the request's default.
    EXPECT_EQ(FilterExtension(save, 2), QStringLiteral("jpg"));
    EXPECT_EQ(FilterExtension(save, 0), QStringLiteral("jpg"));

    // Opening names an existing file as it is.
    const PicturePromptRequest open = BuildPicturePromptRequest(false, kPromptCombinedType, {}, 0);
    // With a save request, filter 3 would append ".png" to this name, as it has no dot.
    EXPECT_EQ(ChosenNameWithExtension(open, {QStringLiteral("/d/scanjpeg"), 3}), QStringLiteral("/d/scanjpeg"));
}
