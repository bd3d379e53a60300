#include "document/PictureTypes.h"
#include "document/doc/PicturePrompt.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> TypesOf(const PicturePromptRequest& request) {
    std::vector<int> types;
    for (const PicturePromptFilter& filter : request.filters)
        types.push_back(filter.type);
    return types;
}

} // namespace

TEST(PicturePrompt, OpenModeOffersEveryRowButPdf) {
    const PicturePromptRequest request = BuildPicturePromptRequest(false, kPromptCombinedType, {}, PromptFlag::FileMustExist);
    EXPECT_EQ(TypesOf(request), (std::vector<int>{-1, 1, 3, 4, 6}));
    EXPECT_EQ(request.title, QStringLiteral("Open image file"));
    EXPECT_EQ(request.selectedFilter, 0);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("bmp"));
    EXPECT_EQ(request.flags, PromptFlag::FileMustExist | PromptFlag::HideReadOnly | PromptFlag::OverwritePrompt);
    EXPECT_TRUE(request.filters[0].DialogFilter().startsWith(QStringLiteral("Supported files (*.bmp *.gif *.jpg *.jpeg ")));
    EXPECT_TRUE(request.filters[0].DialogFilter().endsWith(QStringLiteral(" *.orf)")));
    EXPECT_EQ(request.filters[2].DialogFilter(), QStringLiteral("JPG files (*.jpg *.jpeg)"));
}

TEST(PicturePrompt, SaveModeAddsPdfLast) {
    const PicturePromptRequest request = BuildPicturePromptRequest(true, kTypePdf, QStringLiteral("/tmp/a"), 0);
    EXPECT_EQ(TypesOf(request), (std::vector<int>{-1, 1, 3, 4, 6, 21}));
    EXPECT_EQ(request.title, QStringLiteral("Save image file"));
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
    EXPECT_EQ(PromptTypeOfFilter(request, 6), kTypeNone);
    EXPECT_EQ(PromptTypeOfFilter(request, -1), kTypeNone);
}

TEST(PicturePrompt, EveryPictureTypeCanBeSavedButNone) {
    for (int type : {kTypeBmp, kTypeJpg, kTypePng, kTypeTif, kTypePdf})
        EXPECT_TRUE(IsSaveType(type)) << type;
    EXPECT_FALSE(IsSaveType(kTypeNone));
    EXPECT_FALSE(IsSaveType(2));
}
