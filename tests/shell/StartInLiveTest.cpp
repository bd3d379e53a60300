// The setting to start in live mode: the menu command keeps it, the next start obeys it when a
// camera is there and no picture was given.
#include "AppFixture.h"
#include "capture/LiveViewPane.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"
#include "shell/MainFrame.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CLivePane : public QWidget, public ILiveViewPane {
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    bool StartLive() override { return true; }
    const CCommandTarget* CommandTarget() const override { return &target; }
    CCommandTarget target;
};

class StartInLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        folder.WriteConfig("en");
    }

    // One run of the program: `arguments`, with or without a camera; its mode once started.
    int StartedMode(const QStringList& arguments, bool camera, bool toggleSetting = false) {
        AppEnvironment env = folder.Environment(arguments);
        env.document = nullptr;
        env.liveViewFactory = [](QWidget* parent) -> ILiveViewPane* { return new CLivePane(parent); };
        env.cameraPresent = [camera] { return camera; };
        COrdaneApp app(env);
        if (!app.InitInstance())
            return -1;
        const int mode = app.MainFrame()->CentreMode();
        if (toggleSetting) {
            EXPECT_TRUE(app.Binder()->RunCommand(CommandId::StartInLive));
            CCmdUI ui(CommandId::StartInLive);
            app.Router().Update(ui);
            checkedAfterToggle = ui.IsChecked();
        }
        app.ExitInstance();
        return mode;
    }

    CProgramFolder folder;
    bool checkedAfterToggle = false;
};

} // namespace

TEST_F(StartInLiveTest, TheSettingStartsLiveOnlyWithACameraAndWithoutAPicture) {
    // Off, as every configuration written before the setting: today's start.
    EXPECT_EQ(StartedMode({}, true, true), IMainFrame::kPictureMode);
    EXPECT_TRUE(checkedAfterToggle);

    const QString picture = folder.Path() + "given.png";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    struct Case {
        const char* name;
        QStringList arguments;
        bool camera;
        int mode;
    };
    const Case cases[] = {
        {"camera there", {}, true, IMainFrame::kLiveMode},
        {"no camera", {}, false, IMainFrame::kPictureMode},
        {"a picture to open", {picture}, true, IMainFrame::kPictureMode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartedMode(c.arguments, c.camera), c.mode) << c.name;

    // Switched off again, the start is in picture mode once more.
    EXPECT_EQ(StartedMode({}, true, true), IMainFrame::kLiveMode);
    EXPECT_FALSE(checkedAfterToggle);
    EXPECT_EQ(StartedMode({}, true), IMainFrame::kPictureMode);
}
