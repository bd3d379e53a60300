/*
 * Checks that the stored setting counts as on for the text "1" and as off for the other values
 * tried, and that a live start also needs a camera and no picture.
 */
#include "config/ConfigFile.h"
#include "config/LiveStartSetting.h"

#include <gtest/gtest.h>

TEST(LiveStartSettingTest, OnlyAStoredOneStartsLiveAndOnlyWithACameraAndNoPicture) {
    CConfigFile config;
    EXPECT_FALSE(LiveStartSetting::On(config)); // a file from before the setting: today's start
    LiveStartSetting::Store(config, true);
    EXPECT_TRUE(LiveStartSetting::On(config));
    EXPECT_EQ(config.GetString(QStringLiteral("NORMAL"), QStringLiteral("startInLive")), QStringLiteral("1"));
    LiveStartSetting::Store(config, false);
    EXPECT_FALSE(LiveStartSetting::On(config));
    // Written with SetString rather than Store, so odd text reaches On; "2" shows that a nonzero
    // number is not enough.
    for (const char* value : {"", "0", "yes", "2"}) {
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("startInLive"), QString::fromLatin1(value));
        EXPECT_FALSE(LiveStartSetting::On(config)) << value;
    }

    struct Case {
        bool on, camera, picture, live;
    };
    // In the last case the picture alone prevents the live start.
    for (const Case& c : {Case{true, true, false, true}, Case{false, true, false, false},
                          Case{true, false, false, false}, Case{true, true, true, false}})
        EXPECT_EQ(LiveStartSetting::StartsInLive(c.on, c.camera, c.picture), c.live)
            << c.on << c.camera << c.picture;
}
