#include "views/PictureEntryOrder.h"
#include "views/ThumbDeleteSteps.h"
#include "views/ThumbnailBox.h"
#include "views/ThumbnailLoadOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    int thumbnailNum;
    QSize expected;
};

TEST(ThumbnailBoxSize, EachSettingGivesItsShareOfTheWidthAndShape) {
    const BoxCase cases[] = {
        {2, QSize(270, 270)},  // 300 * 0.9, square
        {3, QSize(210, 157)},  // 300 * 0.7, (3 * 210) >> 2
        {1, QSize(210, 157)},  // the old one-column setting counts as three
        {4, QSize(174, 108)},  // 300 * 0.58, (5 * 174) >> 3
        {5, QSize(136, 76)},   // trunc(300 * 0.455), (9 * 136) >> 4
        {6, QSize(105, 52)},   // 300 * 0.35, (8 * 105) >> 4
        // Outside 1..6 the nearest setting: never a box without room for the names.
        {0, QSize(210, 157)},  // a missing key reads 0
        {-1, QSize(210, 157)},
        {7, QSize(105, 52)},
        {9, QSize(105, 52)},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(ThumbnailBoxSize(300, c.thumbnailNum), c.expected) << "thumbnailNum " << c.thumbnailNum;
}

TEST(ThumbnailPictureRect, TallPicturesAreCentredAcrossWidePicturesDown) {
    const QSize box(200, 150);
    // Tall: full height, white bars left and right.
    EXPECT_EQ(ThumbnailPictureRect(QSize(100, 300), box), QRect(75, 0, 50, 150));
    // Wide: full width, white bars above and below.
    EXPECT_EQ(ThumbnailPictureRect(QSize(400, 100), box), QRect(0, 50, 200, 50));
    // The box's own shape fills it.
    EXPECT_EQ(ThumbnailPictureRect(QSize(2592, 1944), box), QRect(0, 0, 200, 150));
    EXPECT_TRUE(ThumbnailPictureRect(QSize(), box).isEmpty());
}

std::vector<PictureEntry> EntriesOf(const QStringList& paths) {
    std::vector<PictureEntry> entries;
    for (const QString& path : paths)
        entries.push_back(PictureEntry::FromPath(path));
    return entries;
}

QStringList PathsOf(const std::vector<PictureEntry>& entries) {
    QStringList paths;
    for (const PictureEntry& entry : entries)
        paths.append(entry.path);
    return paths;
}

TEST(PictureEntryOrder, SortsByUtf16CodeUnitsKeepingCase) {
    // U+FF21 (fullwidth A) is a single unit above the surrogates of U+1F600; code-point order
    // would put it first.
    const QString fullwidth = QStringLiteral("/p/") + QChar(0xFF21) + QStringLiteral(".jpg");
    const QString emoji = QStringLiteral("/p/") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(".jpg");
    std::vector<PictureEntry> entries = EntriesOf({QStringLiteral("/p/img9.jpg"), fullwidth,
                                                   QStringLiteral("/p/img10.jpg"), QStringLiteral("/p/Img9.jpg"),
                                                   emoji, QStringLiteral("/p/b.png")});
    SortByPath(entries);
    EXPECT_EQ(PathsOf(entries), QStringList({QStringLiteral("/p/Img9.jpg"), QStringLiteral("/p/b.png"),
                                             QStringLiteral("/p/img10.jpg"), QStringLiteral("/p/img9.jpg"), emoji,
                                             fullwidth}));
    EXPECT_EQ(entries.front().name, QStringLiteral("Img9.jpg"));
    EXPECT_TRUE(IsSortedByPath(entries));
}

TEST(ThumbnailLoadOrder, LoadersSpreadOutFromTheVisibleItem) {
    const FullLoadTasks tasks = SplitFullLoad(3, 6);
    EXPECT_EQ(tasks.forward.Indices(6), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(tasks.backward.Indices(6), std::vector<int>({2, 1, 0}));
    const FullLoadTasks fromTop = SplitFullLoad(0, 3);
    EXPECT_EQ(fromTop.forward.Indices(3), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(fromTop.backward.Indices(3).empty());
    // A list that shrank under the task ends the walk at its end.
    EXPECT_EQ((LoaderTask{1, 9}.Indices(3)), std::vector<int>({1, 2}));
    EXPECT_EQ((LoaderTask{5, -1}.Indices(3)), std::vector<int>());
}

TEST(ThumbnailLoadOrder, FirstVisibleItemFollowsTheScrollPosition) {
    EXPECT_EQ(FirstVisibleItem(101, 0, 500), 0);
    EXPECT_EQ(FirstVisibleItem(101, 250, 500), 50);
    EXPECT_EQ(FirstVisibleItem(101, 500, 500), 100);
    EXPECT_EQ(FirstVisibleItem(5, 10, 0), 0); // nothing to scroll
}

struct DeleteCase {
    int first;
    int hit;
    int countAfter;
    DeleteOutcome expected;
};

TEST(ThumbDeleteSteps, WhatIsOpenedAfterADeletion) {
    const DeleteCase cases[] = {
        {1, 1, 4, {1, 1}},   // the picture that moved into the place opens
        {4, 4, 4, {3, 3}},   // the last one went: the new last opens
        {0, 0, 0, {-1, -1}}, // the only one went: nothing is open
        {2, -1, 5, {-1, 2}}, // not started from the item: nothing opens
        {2, 0, 5, {-1, 2}},
    };
    for (const DeleteCase& c : cases) {
        const DeleteOutcome outcome = AfterDelete(c.first, c.hit, c.countAfter);
        EXPECT_EQ(outcome.open, c.expected.open) << c.first << "/" << c.hit << "/" << c.countAfter;
        EXPECT_EQ(outcome.current, c.expected.current) << c.first << "/" << c.hit << "/" << c.countAfter;
    }
}

} // namespace
