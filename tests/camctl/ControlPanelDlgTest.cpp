/*
 * Drives a real control panel window with simulated mouse and keyboard input and checks the bytes
 * that come out of its serial port. A pseudo terminal stands at the far end of the line, linked
 * into a private device folder under the name the panel opens as COM1. A test normally opens the
 * port first, then clicks buttons by control id and reads the pseudo terminal, comparing the
 * result with tables of expected codes. Texts the panel would show in a message box land in a
 * vector instead, so tests can also check that nothing was reported.
 */
#include "ControlPanelDlg.h"
#include "DialogUnits.h"
#include "PseudoTerminal.h"
#include "SteppingClock.h"
#include "RecallBrowseDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// How a button talks to the head. Press sends the row's code when the button goes down and kStop
// when it comes up, Click sends the code once, and Recall sends the code once and then opens the
// browser window.
enum class Sent { Press, Click, Recall };

struct Row {
    int code;
    int id;
    const char* caption;
    Sent on;
};

// The camera head's command table, button by button.
const Row kPanelRows[] = {
    {0x01, 1011, "Far", Sent::Press},        {0x02, 1012, "Near", Sent::Press},
    {0x03, 1013, "AUTO", Sent::Click},       {0x04, 1019, "Arm Lamps", Sent::Click},
    {0x05, 1020, "Base Light", Sent::Click}, {0x06, 1021, "All Off", Sent::Click},
    {0x07, 1022, "Up", Sent::Click},         {0x08, 1023, "Down", Sent::Click},
    {0x09, 1024, "AUTO", Sent::Click},       {0x0A, 1025, "Up", Sent::Click},
    {0x0B, 1026, "Down", Sent::Click},       {0x0C, 1028, "Up", Sent::Click},
    {0x0D, 1029, "Down", Sent::Click},       {0x0E, 1031, "PC1", Sent::Click},
    {0x0F, 1032, "PC2", Sent::Click},        {0x10, 1033, "VIDEO", Sent::Click},
    {0x11, 1034, "CAM VGA", Sent::Click},    {0x12, 1035, "CAM VIDEO", Sent::Click},
    {0x13, 1036, "Up", Sent::Click},         {0x14, 1037, "Down", Sent::Click},
    {0x15, 1038, "Text", Sent::Click},       {0x16, 1039, "Image", Sent::Click},
    {0x17, 1040, "Black", Sent::Click},      {0x18, 1041, "Color", Sent::Click},
    {0x19, 1042, "Power On", Sent::Click},   {0x1A, 1043, "Power Off", Sent::Click},
    {0x1B, 1044, "Inverse", Sent::Click},    {0x1C, 1045, "Exit", Sent::Click},
    {0x1D, 1046, "Split", Sent::Click},      {0x1E, 1048, "Save", Sent::Click},
    {0x1F, 1049, "Recall", Sent::Recall},    {0x20, 1050, "Positive", Sent::Click},
    {0x21, 1051, "Negative", Sent::Click},   {0x22, 1052, "Freeze", Sent::Click},
    {0x23, 1053, "UnFreeze", Sent::Click},   {0x24, 1054, "Mirror", Sent::Click},
    {0x25, 1055, "NoMirror", Sent::Click},   {0x26, 1056, "720P", Sent::Click},
    {0x27, 1057, "WXGA", Sent::Click},       {0x28, 1058, "XGA", Sent::Click},
    {0x29, 1059, "SXGA", Sent::Click},       {0x2A, 1060, "Zoom In", Sent::Press},
    {0x2B, 1061, "Zoom Out", Sent::Press},   {0x2D, 1047, "Exit", Sent::Click},
    {0x34, 1066, "Power On", Sent::Click},   {0x35, 1067, "Power Off", Sent::Click},
    {0x36, 1068, "Switch", Sent::Click},
};

// Ids 1066 to 1068 also occur in kPanelRows with other meanings: 1066 is "Power On" with 0x34 on
// the panel but "Enter" with 0x2E here. These rows must therefore be looked up through the
// browser's Control(), not the panel's.
const Row kRecallRows[] = {
    {0x2E, 1066, "Enter", Sent::Click},  {0x2F, 1067, "Up", Sent::Click},
    {0x30, 1068, "Delete", Sent::Click}, {0x31, 1070, "Left", Sent::Click},
    {0x32, 1071, "Down", Sent::Click},   {0x33, 1072, "Right", Sent::Click},
};

// Has no row in kPanelRows because it opens and closes the port; clicked inside the table loop it
// would cut the line for the rows after it.
constexpr int kTogglePort = 1018;
constexpr int kPortList = 1016;
// Shared by the four Press rows, whichever movement was started. The value fills the gap between
// 0x2B and 0x2D in kPanelRows, since no button sends it as its own code.
constexpr char kStop = 0x2C;

// Takes ints so that Row::code can be passed in braces; the explicit cast below does the narrowing
// that a braced list of char would reject.
QByteArray Bytes(std::initializer_list<int> codes) {
    QByteArray bytes;
    for (int c : codes)
        bytes.append(static_cast<char>(c));
    return bytes;
}

struct Message {
    QString title;
    QString text;
};

// Each test gets a fresh panel, pseudo terminal and device folder, with the port still closed.
class ControlPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a working pseudo terminal or a visible window.
        ASSERT_TRUE(pty.IsValid());
        dev.Link(QStringLiteral("ttyS0"), pty.SlavePath()); // COM1, chosen at start
        panel = std::make_unique<CControlPanelDlg>(
            CPortCatalog(dev.Path()), [this](QWidget*, const QString& text, const QString& title) {
                // The callback receives the text before the title, while Message stores the title
                // first, so the two are swapped here.
                messages.push_back({title, text});
            });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // Yields null when the id is unknown or belongs to something other than a push button.
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(panel->Control(id)); }
    QComboBox* PortList() const { return qobject_cast<QComboBox*>(panel->Control(kPortList)); }
    QString ToggleCaption() const { return Button(kTogglePort)->text(); }

    // ASSERT_* needs a void function and returns from this helper alone, so a missing name is
    // reported here while the calling test carries on with the former choice.
    void ChoosePort(const QString& name) {
        const int index = PortList()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        PortList()->setCurrentIndex(index);
    }

    // Expects a closed port: the same button closes an open one, and the first assertion would
    // then fail.
    void OpenPort() {
        QTest::mouseClick(Button(kTogglePort), Qt::LeftButton);
        ASSERT_TRUE(panel->IsPortOpen());
        ASSERT_EQ(ToggleCaption(), QStringLiteral("Close Port"));
    }

    // A closed browser may live on as a hidden child of the panel, so visibility decides. Null
    // means that no browser is on screen, not that none was ever created.
    CRecallBrowseDlg* RecallBrowser() const {
        for (auto* dialog : panel->findChildren<CRecallBrowseDlg*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Closes a window the way its title bar's close box does.
    static void CloseByCloseBox(QWidget* window) {
        // The event goes to the native window rather than through QWidget::close(), so it takes
        // the route a window system request would. This needs a window that has been shown,
        // because windowHandle() is null before that.
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the panel goes away before the pseudo terminal
    // and the folder it works with.
    PseudoTerminal pty;
    DeviceFolder dev;
    std::unique_ptr<CControlPanelDlg> panel;
    std::vector<Message> messages;
};

} // namespace

TEST_F(ControlPanel, StartsClosedOnComOneWithItsFixedTexts) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Document Camera Control"));
    EXPECT_EQ(PortList()->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
    EXPECT_FALSE(panel->IsPortOpen());
    EXPECT_FALSE(panel->windowIcon().isNull());

    QSet<QString> groups;
    for (auto* box : panel->findChildren<QGroupBox*>())
        groups.insert(box->title());
    const QSet<QString> expected{"",
                                 "Focus Control",
                                 "Lights Control",
                                 "Brightness Control",
                                 "Color Red Control",
                                 "Color Blue Control",
                                 "Projector Control",
                                 "Input Control",
                                 "Volume Control",
                                 "Work Mode",
                                 "Color Mode",
                                 "Power Control",
                                 "Image Inverse",
                                 "Save and Recall"};
    EXPECT_EQ(groups, expected);
    // The set above holds 14 different titles, so 15 boxes mean that exactly one title is used
    // twice. The set alone would not notice a missing or extra duplicate.
    EXPECT_EQ(panel->findChildren<QGroupBox*>().size(), 15);
}

TEST_F(ControlPanel, EveryButtonSendsItsByteOfTheCommandTable) {
    OpenPort();
    for (const Row& row : kPanelRows) {
        // Captions repeat, with "Up" on four panel buttons, so the id is what identifies a failing
        // row.
        SCOPED_TRACE(testing::Message() << "control " << row.id << " \"" << row.caption << "\"");
        QPushButton* button = Button(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(row.caption));
        switch (row.on) {
        case Sent::Press:
            QTest::mousePress(button, Qt::LeftButton);
            // Reading between press and release proves that the start code leaves at once: "Far"
            // must give 0x01 while still held, and 0x2C only after the release.
            EXPECT_EQ(pty.Read(1), Bytes({row.code})) << "on press";
            QTest::mouseRelease(button, Qt::LeftButton);
            EXPECT_EQ(pty.Read(1), Bytes({kStop})) << "on release";
            break;
        case Sent::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(pty.Read(1), Bytes({row.code}));
            break;
        case Sent::Recall: {
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(pty.Read(1), Bytes({row.code}));
            // The browser is modal, yet the click has to return with it still open, otherwise the
            // test could not reach this line and work its buttons.
            CRecallBrowseDlg* browser = RecallBrowser();
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->windowTitle(), QStringLiteral("Recall Browe"));
            EXPECT_TRUE(browser->isModal());
            for (const Row& inside : kRecallRows) {
                SCOPED_TRACE(testing::Message() << "recall control " << inside.id);
                QAbstractButton* recallButton = browser->Control(inside.id);
                ASSERT_NE(recallButton, nullptr);
                EXPECT_EQ(recallButton->text(), QString::fromLatin1(inside.caption));
                QTest::mouseClick(recallButton, Qt::LeftButton);
                EXPECT_EQ(pty.Read(1), Bytes({inside.code}));
            }
            QTest::keyClick(browser, Qt::Key_Escape);
            QCoreApplication::processEvents();
            // Leaving sends a byte of its own, which must be read here; left in the line, it would
            // be taken for the next row's answer, where 0x20 is expected.
            EXPECT_EQ(pty.Read(1), Bytes({0x2D})) << "leaving the browser";
            EXPECT_EQ(RecallBrowser(), nullptr);
            break;
        }
        }
    }
}

TEST_F(ControlPanel, FarPressAndReleaseGiveStartThenStop) {
    OpenPort();
    QTest::mousePress(Button(1011), Qt::LeftButton);
    QTest::mouseRelease(Button(1011), Qt::LeftButton);
    EXPECT_EQ(pty.Read(2), Bytes({0x01, 0x2C}));
}

TEST_F(ControlPanel, ZoomInHeldSendsExactlyTwoBytes) {
    OpenPort();
    QPushButton* zoomIn = Button(1060);
    // Nothing repeats while the button is held: the button itself is the only thing that
    // could repeat on a timer.
    EXPECT_FALSE(zoomIn->autoRepeat());
    QTest::mousePress(zoomIn, Qt::LeftButton);
    // Lets anything the press may have queued run before the read, while the button is still down.
    QCoreApplication::processEvents();
    EXPECT_EQ(pty.Read(1), Bytes({0x2A}));
    QTest::mouseRelease(zoomIn, Qt::LeftButton);
    EXPECT_EQ(pty.Read(1), Bytes({0x2C}));
}

TEST_F(ControlPanel, HoldToRunPairsEveryStartWithOneStop) {
    OpenPort();
    // A quick double click on "Near" is two movements, each stopped. The window system
    // delivers it as press, release, press, double click, release.
    QPushButton* near = Button(1012);
    QTest::mousePress(near, Qt::LeftButton);
    QTest::mouseRelease(near, Qt::LeftButton);
    QTest::mousePress(near, Qt::LeftButton);
    const QPointF centre = QRectF(near->rect()).center();
    // By default a Qt widget treats a double click as another press. The button is already down
    // from the press before, so this event must add nothing: five events give four bytes, 0x02
    // 0x2C 0x02 0x2C.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, near->mapToGlobal(centre),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(near, &doubleClick);
    QTest::mouseRelease(near, Qt::LeftButton);
    EXPECT_EQ(pty.Read(4), Bytes({0x02, 0x2C, 0x02, 0x2C}));
    // A right click moves nothing.
    QTest::mouseClick(Button(1061), Qt::RightButton);
    EXPECT_TRUE(pty.Read(0).isEmpty());
    // Holding Space on a focused zoom button runs the head like the mouse does; the
    // keyboard's auto-repeat does not restart it.
    Button(1061)->setFocus();
    QTest::keyPress(Button(1061), Qt::Key_Space);
    // The last argument marks the event as auto-repeat, which is how it differs from a fresh key
    // press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(Button(1061), &repeat);
    QTest::keyRelease(Button(1061), Qt::Key_Space);
    EXPECT_EQ(pty.Read(2), Bytes({0x2B, 0x2C}));
    // The head stops when the held button is hidden before the release arrives.
    QTest::mousePress(Button(1011), Qt::LeftButton);
    // No release is ever sent to this button, so the 0x2C read below can only come from the
    // hiding.
    Button(1011)->hide();
    EXPECT_EQ(pty.Read(2), Bytes({0x01, 0x2C}));
}

TEST_F(ControlPanel, FocusAutoSendsOnlyItsByte) {
    OpenPort();
    QTest::mouseClick(Button(1013), Qt::LeftButton);
    EXPECT_EQ(pty.Read(1), Bytes({0x03}));
}

// Both buttons are captioned "Exit", so only their ids tell them apart. The second sends 0x2D, the
// same code that leaving the Recall browser sends.
TEST_F(ControlPanel, TheTwoExitButtonsDiffer) {
    OpenPort();
    QTest::mouseClick(Button(1045), Qt::LeftButton);
    QTest::mouseClick(Button(1047), Qt::LeftButton);
    EXPECT_EQ(pty.Read(2), Bytes({0x1C, 0x2D}));
}

// Complements the Escape key used in the table test: both ways out must send 0x2D.
TEST_F(ControlPanel, RecallClosedByItsCloseBoxStillLeavesTheBrowser) {
    OpenPort();
    QTest::mouseClick(Button(1049), Qt::LeftButton);
    CRecallBrowseDlg* browser = RecallBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(pty.Read(1), Bytes({0x1F}));
    CloseByCloseBox(browser);
    EXPECT_EQ(pty.Read(1), Bytes({0x2D}));
    EXPECT_EQ(RecallBrowser(), nullptr);
}

TEST_F(ControlPanel, ClosedPortSendsNothingAndShowsNothing) {
    // Press and release are sent to every row, so buttons that act on either event are covered,
    // and a single read afterwards checks them all.
    for (const Row& row : kPanelRows) {
        QTest::mousePress(Button(row.id), Qt::LeftButton);
        QTest::mouseRelease(Button(row.id), Qt::LeftButton);
    }
    EXPECT_TRUE(pty.Read(0).isEmpty());
    EXPECT_EQ(RecallBrowser(), nullptr)
        << "Recall does not open its browser while the port is closed";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
}

TEST_F(ControlPanel, MissingPortShowsTheMessageAndStaysClosed) {
    // COM5 is offered in the list although the folder holds a link for COM1 alone, so the failure
    // shows up at opening, not at choosing.
    ChoosePort(QStringLiteral("COM5"));
    QTest::mouseClick(Button(kTogglePort), Qt::LeftButton);
    // Fatal because the next lines index messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Please make sure the serial port is available!"));
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
    EXPECT_FALSE(panel->IsPortOpen());
    QTest::mouseClick(Button(1013), Qt::LeftButton);
    EXPECT_TRUE(pty.Read(0).isEmpty());
}

TEST_F(ControlPanel, PortInUseShowsTheMessage) {
    // Holds the device that COM1 links to for the whole test, so the panel's own attempt to open
    // it must fail.
    CSerialPort other;
    ASSERT_TRUE(other.Open(pty.SlavePath()));
    QTest::mouseClick(Button(kTogglePort), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Attention"));
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
}

TEST_F(ControlPanel, ComThreeOpensTheThirdSerialDeviceAndASecondClickClosesIt) {
    PseudoTerminal third;
    ASSERT_TRUE(third.IsValid());
    // COM numbers start at one and ttyS numbers at zero, so COM3 is ttyS2, just as COM1 is ttyS0.
    dev.Link(QStringLiteral("ttyS2"), third.SlavePath());
    ChoosePort(QStringLiteral("COM3"));
    OpenPort();
    QTest::mouseClick(Button(1050), Qt::LeftButton);
    EXPECT_EQ(third.Read(1), Bytes({0x20}));
    EXPECT_TRUE(pty.Read(0).isEmpty()) << "COM1 was not chosen";

    QTest::mouseClick(Button(kTogglePort), Qt::LeftButton);
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
    EXPECT_FALSE(panel->IsPortOpen());
    QTest::mouseClick(Button(1050), Qt::LeftButton);
    EXPECT_TRUE(third.Read(0).isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlPanel, LineIsNineSixHundredEightNoneOneWhenOpen) {
    // Speed and stop bits are first set to wrong values, 115200 and two. Otherwise a line that
    // happened to have the right settings already would pass without the panel setting anything.
    // This has to happen before OpenPort().
    termios preset = pty.Settings();
    cfsetispeed(&preset, B115200);
    cfsetospeed(&preset, B115200);
    preset.c_cflag |= CSTOPB;
    pty.SetSettings(preset);
    OpenPort();
    const termios line = pty.Settings();
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(line.c_cflag & PARENB);
    EXPECT_FALSE(line.c_cflag & CSTOPB);
}

TEST_F(ControlPanel, UsbAdaptersAreOfferedAndFoundWhenPluggedInLater) {
    PseudoTerminal adapter;
    ASSERT_TRUE(adapter.IsValid());
    EXPECT_EQ(PortList()->findText(QStringLiteral("ttyUSB0")), -1);
    dev.Link(QStringLiteral("ttyUSB0"), adapter.SlavePath());
    // Opening the drop-down list is the user action after which the new adapter must be on offer.
    // Adapters appear under their device name, not as a COM number.
    PortList()->showPopup();
    PortList()->hidePopup();
    EXPECT_EQ(PortList()->currentText(), QStringLiteral("COM1")) << "refreshing keeps the choice";
    ChoosePort(QStringLiteral("ttyUSB0"));
    OpenPort();
    QTest::mouseClick(Button(1056), Qt::LeftButton);
    EXPECT_EQ(adapter.Read(1), Bytes({0x26}));
}

TEST_F(ControlPanel, PulledOutAdapterCanBeClosedAndOpenedAgainWhenBack) {
    OpenPort();
    pty.Hangup();
    // The loss shows without any click on the panel; the writes that follow fail without a
    // message, and Recall opens no browser.
    EXPECT_FALSE(panel->IsPortOpen());
    QTest::mouseClick(Button(1013), Qt::LeftButton); // fails quietly
    QTest::mouseClick(Button(1049), Qt::LeftButton);
    EXPECT_EQ(RecallBrowser(), nullptr);
    EXPECT_TRUE(messages.empty());

    // This click must count as closing. Had it tried to open the port, the result would be either
    // the caption "Close Port" or a message, and both are ruled out below.
    QTest::mouseClick(Button(kTogglePort), Qt::LeftButton);
    EXPECT_EQ(ToggleCaption(), QStringLiteral("Open Port"));
    EXPECT_TRUE(messages.empty());

    PseudoTerminal back;
    ASSERT_TRUE(back.IsValid());
    // Points COM1 at a new pseudo terminal, so the byte read at the end proves that the port was
    // really opened again.
    dev.Link(QStringLiteral("ttyS0"), back.SlavePath());
    OpenPort();
    QTest::mouseClick(Button(1013), Qt::LeftButton);
    EXPECT_EQ(back.Read(1), Bytes({0x03}));
}

TEST_F(ControlPanel, DeviceThatNeverReadsHoldsThePanelNoLongerThanTheTimeout) {
    panel->SetWriteTimeout(300ms);
    // With 299 ms between readings, a write starting at 0 sets its deadline to 300, sees 299 at
    // the second reading with 1 ms left, and sees 598 at the third, which is past the deadline.
    // The test thus needs no real 300 ms wait.
    SteppingClock clock(299ms);
    panel->SetClock(clock.Function());
    OpenPort();
    pty.StopTakingBytes();
    QTest::mouseClick(Button(1013), Qt::LeftButton);
    QTest::mouseClick(Button(1022), Qt::LeftButton);
    // Each write reads its deadline, waits once for the last millisecond of the panel's
    // 300 ms and gives up at the next reading.
    EXPECT_EQ(clock.Readings(), 2 * 3);
    EXPECT_TRUE(messages.empty());
    // A timeout gives up the byte but keeps the port open, unlike a hangup.
    EXPECT_TRUE(panel->IsPortOpen());
}

TEST_F(ControlPanel, LayoutFollowsTheDialogTemplateInTheFontsUnits) {
    // Expected pixels are computed from the panel's own font, so the test does not depend on which
    // font the machine provides.
    const CDialogUnits units{QFontMetrics(panel->font())};
    EXPECT_EQ(panel->size(), QSize(units.X(417), units.Y(306)));
    EXPECT_EQ(Button(kTogglePort)->geometry(), units.ToPixels(QRect(118, 19, 46, 21)));
    EXPECT_EQ(Button(1033)->geometry(), units.ToPixels(QRect(185, 44, 95, 23)));
    EXPECT_EQ(Button(1061)->geometry(), units.ToPixels(QRect(348, 268, 46, 21)));
    // Only the corner is compared, because the height a dialog template gives a combo box includes
    // its dropped-down list.
    EXPECT_EQ(PortList()->geometry().topLeft(), units.ToPixels(QRect(59, 24, 48, 50)).topLeft());

    // No two buttons overlap, every button lies inside the panel, and each one in a group
    // box lies wholly inside it.
    const auto buttons = panel->findChildren<QPushButton*>();
    // The 47 rows of kPanelRows plus the port toggle. A button added to the panel needs a row in
    // the table and a new count here.
    ASSERT_EQ(buttons.size(), 48);
    for (auto* a : buttons) {
        EXPECT_TRUE(panel->rect().contains(a->geometry())) << a->text().toStdString();
        for (auto* b : buttons) {
            if (a != b) {
                // geometry() is relative to the parent widget, so these comparisons are meaningful
                // only while buttons and group boxes are all direct children of the panel.
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->text().toStdString() << " / " << b->text().toStdString();
            }
        }
        int boxesTouched = 0;
        for (auto* box : panel->findChildren<QGroupBox*>())
            if (box->geometry().intersects(a->geometry())) {
                ++boxesTouched;
                EXPECT_TRUE(box->geometry().contains(a->geometry()))
                    << a->text().toStdString() << " in " << box->title().toStdString();
            }
        // Zero is allowed, for a button that stands outside the group boxes.
        EXPECT_LE(boxesTouched, 1) << a->text().toStdString();
    }
}

TEST_F(ControlPanel, RecallBrowserIsTwoRowsOfThreeButtonsFillingIt) {
    OpenPort();
    QTest::mouseClick(Button(1049), Qt::LeftButton);
    CRecallBrowseDlg* browser = RecallBrowser();
    ASSERT_NE(browser, nullptr);
    const CDialogUnits units{QFontMetrics(browser->font())};
    // Three columns of 50 by two rows of 25 units. The first and last buttons are checked below at
    // opposite corners, (0, 0) and (100, 25).
    EXPECT_EQ(browser->size(), QSize(units.X(150), units.Y(50)));
    EXPECT_EQ(browser->Control(1066)->geometry(), units.ToPixels(QRect(0, 0, 50, 25)));
    EXPECT_EQ(browser->Control(1072)->geometry(), units.ToPixels(QRect(100, 25, 50, 25)));
    // The browser's ids jump from 1068 to 1070, and an id without a control must give null.
    EXPECT_EQ(browser->Control(1069), nullptr);
    CloseByCloseBox(browser);
}
