// Cameras that offer neither 2592 x 1944 nor 2048 x 1536: they are to run at the largest size
// they offer at 5 frames a second or more, MJPG before YUYV at equal size.
#include "FakeCameraFixture.h"

#include <QApplication>

namespace fakecamera {
namespace {

struct SizeCase {
    const char* profile;
    VideoFormat format;
};

struct FakeCameraSizeTest : FakeCameraTest, ::testing::WithParamInterface<SizeCase> {};

TEST_P(FakeCameraSizeTest, TheLargestSizeAtFiveFramesASecondOrMore) {
    const SizeCase& c = GetParam();
    Use(QLatin1String(c.profile));
    // The profile's 15 frames a second, which both cameras offer at their largest MJPG size.
    auto view = StartedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Capture().VideoWidth(), c.format.width);
    EXPECT_EQ(view->Capture().VideoHeight(), c.format.height);
    EXPECT_EQ(view->Capture().Source()->CurrentFormat(), c.format);
    bool page = false;
    view->Capture().Callback().ReadLatestFrame([&](const CPictureBuffer& frame) { page = LooksLikeThePage(frame); });
    EXPECT_TRUE(page);
    view->TakePhoto();
    ASSERT_EQ(strip.paths, QStringList{Photo(1)});
    CPictureBuffer photo;
    ASSERT_TRUE(photo.Load(Photo(1), kPictureTypeJpg));
    EXPECT_GT(photo.Width(), c.format.width / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, FakeCameraSizeTest,
    ::testing::Values(
        // 1920 x 1080 in YUYV (5 per second) and MJPG: MJPG at equal size.
        SizeCase{"webcam", {QStringLiteral("MJPG"), 1920, 1080}},
        // 3264 x 2448 YUYV runs at 2 per second only; MJPG at that size reaches 15.
        SizeCase{"large", {QStringLiteral("MJPG"), 3264, 2448}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.profile); });

} // namespace
} // namespace fakecamera

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
