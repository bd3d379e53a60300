#include "FakeSysfs.h"

#include "capture/DeviceInstanceId.h"
#include "capture/DeviceSwitchRecord.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/SysfsDeviceCatalog.h"
#include "capture/VideoDeviceManager.h"
#include "config/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The order matters: CameraModel is the position in this list counted from 1, with 0 for no match,
// so vendor 0c45 gives 3 and 1b3f gives 4.
const QStringList kPidVid{
    QStringLiteral("usb\\vid_1778&pid_0206"), QStringLiteral("usb\\vid_0ac8&pid_3610"),
    QStringLiteral("usb\\vid_0c45&pid_6366"), QStringLiteral("usb\\vid_1b3f&pid_2247")};

struct DeviceManagerTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The catalog needs the root of
    // sysfs, and the manager refers to the catalog and, through its lambda, to the tool, so these
    // have to come first.
    CFakeSysfs sysfs;
    CStandInTool tool;
    // Enumerate builds paths such as /nonexistent-dev/video2 from this folder, and cameras are
    // listed although no device node exists there.
    CSysfsDeviceCatalog catalog{sysfs.Root(), QStringLiteral("/nonexistent-dev")};
    CVideoDeviceManager manager{catalog, [this] { return tool.Path(); }};
};

// The part after "usb#" and before the '#' of the braces becomes the instance id, in lower case
// and with '#' turned into a backslash. The hardware id is what stands before its last backslash:
// usb\vid_1778&pid_0206\1-2 gives usb\vid_1778&pid_0206. An id without a backslash has no hardware
// id.
TEST(DeviceIdsTest, DisplayNamesGiveInstanceAndHardwareIds) {
    struct Case {
        const char* displayName;
        const char* instanceId;
        const char* hardwareId;
    };
    const Case cases[] = {
        {"usb#vid_1778&pid_0206#1-2#{video0}", "usb\\vid_1778&pid_0206\\1-2",
         "usb\\vid_1778&pid_0206"},
        {"@device:pnp:\\\\?\\USB#VID_0AC8&PID_3610#AB12#{65e8}\\global",
         "usb\\vid_0ac8&pid_3610\\ab12", "usb\\vid_0ac8&pid_3610"},
        {"v4l2:video3", "v4l2:video3", ""}, // no "usb#": unchanged, lower case
        {"usb#only", "usb#only", ""},       // no later '#'
        {"Platform\\Grabber", "platform\\grabber", "platform"},
    };
    for (const Case& c : cases) {
        const DeviceIds ids = DeviceIds::FromDisplayName(QString::fromUtf8(c.displayName));
        EXPECT_EQ(ids.instanceId, QString::fromUtf8(c.instanceId)) << c.displayName;
        EXPECT_EQ(ids.hardwareId, QString::fromUtf8(c.hardwareId)) << c.displayName;
    }
}

TEST(DeviceToolPathTest, DevconStaysInsideTheProgramFolder) {
    struct Case {
        const char* devcon;
        const char* path;
    };
    const Case cases[] = {
        {"bin/usb-device-switch.sh", "/opt/tessel/bin/usb-device-switch.sh"},
        {"tool", "/opt/tessel/tool"},
        {"", ""},
        {"../outside.sh", ""},
        {"bin/../../outside.sh", ""},
        {"bin\\..\\x.sh", ""},
        {"/usr/bin/rm", ""},
        {"~/tool", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVideoDeviceManager::DeviceToolPath(QStringLiteral("/opt/tessel/"),
                                                      QString::fromUtf8(c.devcon)),
                  QString::fromUtf8(c.path))
            << c.devcon;
}

// Nodes are added as 10, 2, 0 and 5 and come back as 0, 2, 5 and 10, so they are sorted by number;
// sorted as text, video10 would come before video2.
TEST_F(DeviceManagerTest, SysfsListsCaptureNodesInNodeOrderWithUsbDisplayNames) {
    ASSERT_TRUE(sysfs.IsValid());
    sysfs.AddUsbCamera(10, QStringLiteral("1-4"), QStringLiteral("0c45"), QStringLiteral("6366"));
    // The last argument adds a metadata node, video3, beside video2. If Enumerate listed it, the
    // same camera would count twice.
    sysfs.AddUsbCamera(2, QStringLiteral("1-2"), QStringLiteral("1778"), QStringLiteral("0206"),
                       QStringLiteral("SN42"), true);
    // A '#' inside the serial would act as a separator in the display name and shift its parts, so
    // the port 1-1.3 takes its place. The vendor id keeps its capital letter here; lower case
    // comes later, in DeviceIds.
    sysfs.AddUsbCamera(0, QStringLiteral("1-1.3"), QStringLiteral("046D"), QStringLiteral("0825"),
                       QStringLiteral("bad#serial"));
    sysfs.AddOtherDevice(5, QStringLiteral("Grabber"));
    std::vector<VideoDeviceInfo> devices;
    ASSERT_TRUE(catalog.Enumerate(devices));
    ASSERT_EQ(devices.size(), 4u); // video3, the metadata node, is not a camera
    EXPECT_EQ(devices[0].displayName,
              QStringLiteral("usb#vid_046D&pid_0825#1-1.3#{video0}")); // serial unusable: port
    EXPECT_EQ(devices[1].displayName, QStringLiteral("usb#vid_1778&pid_0206#SN42#{video2}"));
    EXPECT_EQ(devices[2].displayName, QStringLiteral("v4l2:video5"));
    EXPECT_EQ(devices[3].displayName, QStringLiteral("usb#vid_0c45&pid_6366#1-4#{video10}"));
    EXPECT_EQ(devices[1].devicePath, QStringLiteral("/nonexistent-dev/video2"));
    EXPECT_EQ(devices[1].friendlyName, QStringLiteral("USB Camera"));
    EXPECT_TRUE(devices[1].hasFriendlyName);
}

TEST_F(DeviceManagerTest, UnreadableEntriesLeaveTheNameEmptyOrTheIdPlain) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("zz"), QStringLiteral("0206"));
    // Reading the name now fails, yet the camera stays in the list. The other camera stays too,
    // but under a plain v4l2 name, which yields no hardware id to match with.
    QFile::remove(sysfs.NodeFolder(0) + QStringLiteral("/name"));
    QDir().mkdir(sysfs.NodeFolder(0) + QStringLiteral("/name")); // a folder where a file should be
    std::vector<VideoDeviceInfo> devices;
    ASSERT_TRUE(catalog.Enumerate(devices));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_FALSE(devices[0].hasFriendlyName);
    EXPECT_EQ(devices[1].displayName, QStringLiteral("v4l2:video1")); // a vendor id that is not hex
}

// An empty device list counts as a failure: Select returns false, the model stays 0 and the tool
// is not called. A root that does not exist fails the enumeration in the same way.
TEST_F(DeviceManagerTest, NoVideoDeviceFailsTheEnumeration) {
    EXPECT_FALSE(manager.Select(kPidVid));
    EXPECT_EQ(manager.CameraModel(), 0);
    EXPECT_TRUE(tool.Calls().isEmpty());
    CSysfsDeviceCatalog missing(sysfs.Root() + QStringLiteral("/no-such-root"));
    std::vector<VideoDeviceInfo> devices;
    EXPECT_FALSE(missing.Enumerate(devices));
}

// Nodes 0 and 2 both match the list, as items 1 and 3, and the later node sets CameraModel. The
// known camera that was not picked stays on; only the unknown one goes to the tool.
TEST_F(DeviceManagerTest, TwoCamerasTheLastListedWinsAndAnUnknownDeviceIsSwitchedOffAndOn) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"),
                       QStringLiteral("0206")); // item 1
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"),
                       QStringLiteral("0825")); // unknown
    sysfs.AddUsbCamera(2, QStringLiteral("1-3"), QStringLiteral("0C45"),
                       QStringLiteral("6366")); // item 3
    ASSERT_TRUE(manager.Select(kPidVid));
    EXPECT_EQ(manager.CameraModel(), 3);
    EXPECT_EQ(manager.DisabledDevices(),
              QStringList{QStringLiteral("usb\\vid_046d&pid_0825\\1-2")});
    EXPECT_TRUE(manager.Restore());
    EXPECT_EQ(tool.Calls(), (QStringList{QStringLiteral("-disable usb\\vid_046d&pid_0825\\1-2"),
                                         QStringLiteral("-enable usb\\vid_046d&pid_0825\\1-2")}));
    EXPECT_EQ(manager.DisabledDevices().size(), 1); // the list is kept
}

// With no entries in the list nothing can match, so both cameras are switched off. The four calls
// are two -disable and two -enable; the metadata node of the second camera adds none.
TEST_F(DeviceManagerTest, EmptyCameraListSwitchesEveryDeviceOff) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    sysfs.AddUsbCamera(2, QStringLiteral("1-2"), QStringLiteral("0ac8"), QStringLiteral("3610"), {},
                       true);
    ASSERT_TRUE(manager.Select({}));
    EXPECT_EQ(manager.CameraModel(), 0);
    EXPECT_EQ(manager.DisabledDevices().size(), 2);
    manager.RestoreDevices();
    EXPECT_EQ(tool.Calls().size(), 4);
}

// Select still succeeds when the tool fails for one device. Only devices that really went off
// enter the list, because the list is what Restore has to undo. A failure while switching on makes
// Restore return false.
TEST_F(DeviceManagerTest, AFailingToolLeavesTheDeviceOutOfTheListAndRestoreReportsFailures) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"), QStringLiteral("0825"));
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0826"));
    tool.FailFor(QStringLiteral("usb\\vid_046d&pid_0825\\1-1"));
    ASSERT_TRUE(manager.Select(kPidVid));
    EXPECT_EQ(manager.DisabledDevices(),
              QStringList{QStringLiteral("usb\\vid_046d&pid_0826\\1-2")});
    tool.FailFor(QStringLiteral("usb\\vid_046d&pid_0826\\1-2"));
    EXPECT_FALSE(manager.Restore());
}

// Twelve unknown cameras, products 0810 to 0821, come before the known one at node 12. All twelve
// have to go off, and the thirteenth still has to be matched as item 4.
TEST_F(DeviceManagerTest, MoreThanTenDevicesAreAllMatchedOrSwitched) {
    for (int i = 0; i < 12; ++i)
        sysfs.AddUsbCamera(i, QStringLiteral("1-%1").arg(i + 1), QStringLiteral("046d"),
                           QStringLiteral("08%1").arg(10 + i));
    sysfs.AddUsbCamera(12, QStringLiteral("2-1"), QStringLiteral("1b3f"), QStringLiteral("2247"));
    ASSERT_TRUE(manager.Select(kPidVid));
    EXPECT_EQ(manager.CameraModel(), 4);
    EXPECT_EQ(manager.DisabledDevices().size(), 12);
}

TEST_F(DeviceManagerTest, WithoutAToolNothingIsSwitched) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"), QStringLiteral("0825"));
    // An empty tool path means that switching is not set up, so Select succeeds and leaves the
    // camera on. A path to a missing file is different: the attempt to switch then fails.
    CVideoDeviceManager noTool(catalog, [] { return QString(); });
    EXPECT_TRUE(noTool.Select(kPidVid));
    EXPECT_TRUE(noTool.DisabledDevices().isEmpty());
    CVideoDeviceManager missingTool(
        catalog, [this] { return sysfs.Root() + QStringLiteral("/missing.sh"); });
    EXPECT_FALSE(
        missingTool.SetDeviceEnabled(QStringLiteral("usb\\vid_046d&pid_0825\\1-1"), false));
}

// The devices switched off are listed in a file until they are on again, so a run that ends
// without its exit step leaves them to the next start.
struct DeviceRecordTest : DeviceManagerTest {
    QTemporaryDir data;
    // Nothing here creates the folder user, so writing the record has to do it.
    QString RecordPath() const { return data.filePath(QStringLiteral("user/switched-off-devices")); }
    // Each call builds a new manager on the same record and tool, so a second call plays the next
    // start of the program. The lambdas hold the address of this fixture, so a manager must not
    // outlive it.
    std::unique_ptr<CVideoDeviceManager> Manager(const CVideoDeviceCatalog& devices) {
        return std::make_unique<CVideoDeviceManager>(devices, [this] { return tool.Path(); },
                                                     [this] { return RecordPath(); });
    }
    // Reads the file through a fresh object, so the tests see what the next start would find and
    // not what a manager holds in memory.
    QStringList Recorded() const { return CDeviceSwitchRecord(RecordPath()).Read(); }
};

// Instance ids end in the port, so the tests below have to put these cameras at 1-2 and 1-3.
const QString kUnknown = QStringLiteral("usb\\vid_046d&pid_0825\\1-2");
const QString kOtherUnknown = QStringLiteral("usb\\vid_046d&pid_0826\\1-3");

TEST_F(DeviceRecordTest, ANormalRunLeavesNothingRecorded) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0825"));
    auto run = Manager(catalog);
    ASSERT_TRUE(run->Select(kPidVid));
    EXPECT_EQ(Recorded(), QStringList{kUnknown}); // written as soon as it is off
    EXPECT_TRUE(run->Restore());
    EXPECT_TRUE(Recorded().isEmpty());
    // Taking out the last id removes the file instead of leaving an empty one.
    EXPECT_FALSE(QFile::exists(RecordPath()));
}

TEST_F(DeviceRecordTest, ARunThatEndsWithoutItsExitStepLeavesTheDevicesToTheNextStart) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0825"));
    sysfs.AddUsbCamera(2, QStringLiteral("1-3"), QStringLiteral("046d"), QStringLiteral("0826"));
    // The manager is a temporary and is gone after this statement. Its destructor must not switch
    // devices on or clear the record, or the next start would have nothing to take over.
    Manager(catalog)->Select(kPidVid); // ends without Restore: killed, crashed, _Exit
    EXPECT_EQ(Recorded(), (QStringList{kUnknown, kOtherUnknown}));

    // The next start: a device switched off has left the device list, so it is known from the
    // record alone. It would be switched off again at once, so it is taken over as it is, and
    // this run's exit switches it on.
    CFakeSysfs later;
    later.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    CSysfsDeviceCatalog laterCatalog{later.Root(), QStringLiteral("/nonexistent-dev")};
    // Both runs share one tool, so this count splits its log: calls from this index on belong to
    // the second run.
    const int callsBefore = int(tool.Calls().size());
    auto next = Manager(laterCatalog);
    ASSERT_TRUE(next->Select(kPidVid));
    EXPECT_EQ(next->DisabledDevices(), (QStringList{kUnknown, kOtherUnknown}));
    EXPECT_EQ(tool.Calls().size(), callsBefore); // no switching off and on in between
    EXPECT_TRUE(next->Restore());
    EXPECT_EQ(tool.Calls().mid(callsBefore),
              (QStringList{QStringLiteral("-enable ") + kUnknown, QStringLiteral("-enable ") + kOtherUnknown}));
    EXPECT_TRUE(Recorded().isEmpty());
}

// Select checks recorded devices against the list as well. Once the list names the hardware id, in
// either case, the device is switched on at once, left out of DisabledDevices and dropped from the
// record.
TEST_F(DeviceRecordTest, ALeftDeviceTheCameraListNowNamesIsSwitchedOnAtStart) {
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0825"));
    Manager(catalog)->Select(kPidVid);
    ASSERT_EQ(Recorded(), QStringList{kUnknown});

    QStringList cameras = kPidVid;
    cameras.append(QStringLiteral("USB\\VID_046D&PID_0825")); // the list now names it
    CFakeSysfs later;
    CSysfsDeviceCatalog laterCatalog{later.Root(), QStringLiteral("/nonexistent-dev")};
    // The camera is added after the catalog was built and is still found, because the tree is read
    // when Select asks for it.
    later.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("1778"), QStringLiteral("0206"));
    auto next = Manager(laterCatalog);
    ASSERT_TRUE(next->Select(cameras));
    EXPECT_EQ(tool.Calls().last(), QStringLiteral("-enable ") + kUnknown);
    EXPECT_TRUE(next->DisabledDevices().isEmpty());
    EXPECT_TRUE(Recorded().isEmpty());
}

TEST_F(DeviceRecordTest, ADeviceThatCannotBeSwitchedOnStaysRecordedAndARestartAddsNoDoubles) {
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0825"));
    sysfs.AddUsbCamera(2, QStringLiteral("1-3"), QStringLiteral("046d"), QStringLiteral("0826"));
    auto run = Manager(catalog);
    ASSERT_TRUE(run->Select(kPidVid));
    // Both devices are still in the fake tree, so the second Select meets them again, and each id
    // has to stay in the list and in the record once.
    ASSERT_TRUE(run->Select(kPidVid)); // a restart selects again before the new copy starts
    EXPECT_EQ(run->DisabledDevices(), (QStringList{kUnknown, kOtherUnknown}));
    EXPECT_EQ(Recorded(), (QStringList{kUnknown, kOtherUnknown}));
    // Restore takes out of the record only what came on, so the failed id stays while the other is
    // gone.
    tool.FailFor(kOtherUnknown);
    EXPECT_FALSE(run->Restore());
    EXPECT_EQ(Recorded(), QStringList{kOtherUnknown}); // the next start tries again
}

// Add tells whether the id is on record, so a repeat returns true without a second line. An id
// with a line break is refused, because its second half would read back as another device. The
// folders a and b are created on the first write, and until then Read gives an empty list.
TEST(DeviceSwitchRecordTest, ReplacedWholeAndReadBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/record"));
    CDeviceSwitchRecord record(path);
    EXPECT_TRUE(record.Read().isEmpty());
    EXPECT_TRUE(record.Add(QStringLiteral("usb\\vid_1&pid_2\\1-1")));
    EXPECT_TRUE(record.Add(QStringLiteral("usb\\vid_1&pid_2\\1-1"))); // once only
    EXPECT_FALSE(record.Add(QStringLiteral("usb\\vid_1&pid_2\\1-1\nsecond"))); // one id a line
    EXPECT_TRUE(record.Add(QStringLiteral("usb\\vid_3&pid_4\\sn")));
    EXPECT_EQ(record.Read(), (QStringList{QStringLiteral("usb\\vid_1&pid_2\\1-1"), QStringLiteral("usb\\vid_3&pid_4\\sn")}));
    // No temporary file or lock is left beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("a/b"))).entryList(QDir::Files), QStringList{QStringLiteral("record")});
    EXPECT_TRUE(record.Remove({QStringLiteral("usb\\vid_1&pid_2\\1-1"), QStringLiteral("usb\\vid_3&pid_4\\sn")}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(CDeviceSwitchRecord(QString()).Add(QStringLiteral("x")));
}

// The simulated camera matches the first entry of the list, so Select takes it as known and has no
// reason to call the tool.
TEST(SimulatedCatalogTest, TheSimulatedCameraIsTheFirstShippedModelAndSwitchesNothing) {
    CSimulatedDeviceCatalog catalog(2592, 1944);
    CStandInTool tool;
    CVideoDeviceManager manager(catalog, [&tool] { return tool.Path(); });
    ASSERT_TRUE(manager.Select(kPidVid));
    EXPECT_EQ(manager.CameraModel(), 1);
    EXPECT_TRUE(tool.Calls().isEmpty());
}

// Ties the shipped configuration to the shipped tool: the Devcon entry has to pass DeviceToolPath
// and lead to a file that can be run, or unknown devices could not be switched off.
TEST(ShippedDeviceToolTest, TheProgramFolderHoldsTheToolThatDevconNames) {
    const QString programFolder = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + u'/';
    CConfigFile config;
    ASSERT_TRUE(config.Load(programFolder + QStringLiteral("config/config.cfg")));
    const QString tool = CVideoDeviceManager::DeviceToolPath(
        programFolder, config.GetString(QStringLiteral("NORMAL"), QStringLiteral("Devcon")));
    ASSERT_FALSE(tool.isEmpty());
    const QFileInfo info(tool);
    EXPECT_TRUE(info.isFile());
    EXPECT_TRUE(info.isExecutable());
}

// The shipped device tool against a fake sysfs tree.
struct DeviceToolTest : ::testing::Test {
    CFakeSysfs sysfs;
    // Returns the exit code, or -1 when the tool does not start, takes longer than ten seconds or
    // crashes, so 0 means a normal end with success.
    int Run(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the script at the fake tree. The rest of the environment is kept, since a shell
        // script needs PATH to find its commands.
        environment.insert(QStringLiteral("TESSEL_SYSFS_ROOT"), sysfs.Root());
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("TESSEL_SOURCE_DIR") +
                          QStringLiteral("/resources/bin/usb-device-switch.sh"),
                      arguments);
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// Both cameras have the same vendor and product, so only the last part of the id tells them apart,
// as a port or as a serial. sn9 has to find SN9, because DeviceIds puts instance ids in lower
// case.
TEST_F(DeviceToolTest, SwitchesTheNamedUsbDeviceOffAndOn) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"), QStringLiteral("0825"));
    sysfs.AddUsbCamera(1, QStringLiteral("1-2"), QStringLiteral("046d"), QStringLiteral("0825"),
                       QStringLiteral("SN9"));
    EXPECT_EQ(Run({QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1")}), 0);
    EXPECT_EQ(sysfs.Authorized(QStringLiteral("1-1")), QStringLiteral("0"));
    EXPECT_EQ(sysfs.Authorized(QStringLiteral("1-2")), QStringLiteral("1"));
    EXPECT_EQ(Run({QStringLiteral("-disable"), QStringLiteral("USB\\VID_046D&PID_0825\\sn9")}),
              0); // by serial
    EXPECT_EQ(sysfs.Authorized(QStringLiteral("1-2")), QStringLiteral("0"));
    EXPECT_EQ(Run({QStringLiteral("-enable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1")}), 0);
    EXPECT_EQ(sysfs.Authorized(QStringLiteral("1-1")), QStringLiteral("1"));
}

TEST_F(DeviceToolTest, RefusesWhatDoesNotNameOneUsbDevice) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"), QStringLiteral("0825"));
    // The last part has to be the plain port or serial of a device that exists. Steps upward,
    // slashes, a line break or added shell text are refused, and so are names that do not begin
    // with usb, unknown actions and a missing id.
    const QStringList refused[] = {
        {QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\..")},
        {QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1/../../x")},
        {QStringLiteral("-disable"), QStringLiteral("v4l2:video0")},
        {QStringLiteral("-disable"),
         QStringLiteral("usb\\vid_046d&pid_0825\\1-9")}, // no such device
        {QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1\n")},
        {QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1 ; touch x")},
        {QStringLiteral("-remove"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1")},
        {QStringLiteral("-disable")},
    };
    for (const QStringList& arguments : refused) {
        EXPECT_NE(Run(arguments), 0) << arguments.join(u' ').toStdString();
        // The attribute is read after each run, because a refusal has to come before anything is
        // written.
        EXPECT_EQ(sysfs.Authorized(QStringLiteral("1-1")), QStringLiteral("1"));
    }
}

// The exit code has to tell that the write failed, since the manager lists a device as switched
// off only when the tool succeeds.
TEST_F(DeviceToolTest, FailsWhenTheAttributeCannotBeWritten) {
    sysfs.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"), QStringLiteral("0825"));
    const QString attribute =
        sysfs.UsbFolder(QStringLiteral("1-1")) + QStringLiteral("/authorized");
    QFile::remove(attribute);
    QDir().mkdir(attribute); // cannot be written even by root
    EXPECT_NE(Run({QStringLiteral("-disable"), QStringLiteral("usb\\vid_046d&pid_0825\\1-1")}), 0);
}

} // namespace
