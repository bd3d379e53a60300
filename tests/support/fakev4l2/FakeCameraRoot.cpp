/*
 * Builds on disk what the fake camera and a reader of its sysfs tree need, from a table of
 * built-in camera kinds. The kind's name gives the USB ids and, unless the caller passes a text of
 * its own, the profile. The profile in turn decides the card name in sysfs and which pictures are
 * rendered. The tree and links come first, then the frames, and the profile file last, so a
 * failure on the way leaves no newly written profile behind.
 */
#include "FakeCameraRoot.h"

#include "capture/SimulatedPage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>

namespace FakeCameraRoot {
namespace {

// The controls every fake camera has: what a UVC document camera typically lists.
const char kControls[] =
    "control 0x00980900 integer \"Brightness\" -64 64 1 0\n"
    "control 0x00980901 integer \"Contrast\" 0 100 1 50\n"
    "control 0x0098090c boolean \"White Balance, Automatic\" 0 1 1 1\n"
    "control 0x00980918 menu \"Power Line Frequency\" 0 2 1 1\n"
    "menu 0x00980918 0 \"Disabled\"\n"
    "menu 0x00980918 1 \"50 Hz\"\n"
    "menu 0x00980918 2 \"60 Hz\"\n";

// One row of the table: text holds the profile statements special to this camera, and ProfileText
// appends the shared controls to it.
struct Kind {
    const char* name;
    const char* vendor;
    const char* product;
    const char* text;
};

// The document camera Tessel is made for carries the first id of the shipped pidVid list.
const Kind kKinds[] = {
    {"document", "1778", "0206",
     "card \"Document Camera\"\n"
     "format YUYV 640x480 discrete 1/30 1/15\n"
     "format MJPG 2592x1944 discrete 1/15 1/10 1/5\n"
     "format MJPG 2048x1536 discrete 1/15 1/10 1/5\n"
     "format MJPG 1280x960 discrete 1/30 1/15\n"
     "default 0\n"},
    {"yuyv", "1778", "0206",
     "card \"Document Camera YUYV\"\n"
     "format YUYV 640x480 discrete 1/30 1/15\n"
     "format YUYV 2592x1944 discrete 1/15 1/5\n"
     "format YUYV 2048x1536 discrete 1/15 1/10\n"
     "default 0\n"},
    {"mixed", "1778", "0206",
     "card \"Document Camera Mixed\"\n"
     "format MJPG 2048x1536 discrete 1/15 1/10\n"
     "format MJPG 640x480 discrete 1/30\n"
     "format YUYV 2592x1944 discrete 1/15 1/5\n"
     "format YUYV 640x480 discrete 1/30\n"
     "default 3\n"},
    {"webcam", "046d", "0825",
     "card \"HD Webcam\"\n"
     "format YUYV 640x480 discrete 1/30 1/15\n"
     "format YUYV 1920x1080 discrete 1/5\n"
     "format MJPG 1920x1080 discrete 1/30 1/15\n"
     "format MJPG 1280x720 discrete 1/30 1/15\n"
     "format MJPG 640x480 discrete 1/30 1/15\n"
     "default 0\n"},
    {"large", "0c45", "6366",
     "card \"8MP Document Camera\"\n"
     "format YUYV 640x480 discrete 1/30 1/15\n"
     "format YUYV 3264x2448 discrete 1/2\n"
     "format MJPG 3264x2448 discrete 1/15 1/5\n"
     "format MJPG 1920x1080 discrete 1/30 1/15\n"
     "format MJPG 640x480 discrete 1/30\n"
     "default 0\n"},
    {"h264", "1778", "0206",
     "card \"Streaming Camera\"\n"
     "format H264 1920x1080 discrete 1/30 1/15\n"
     "format H264 1280x720 discrete 1/30 1/15\n"
     "default 0\n"},
    {"corrupt", "1778", "0206",
     "card \"Document Camera\"\n"
     "format MJPG 2592x1944 discrete 1/15 1/10 1/5\n"
     "format MJPG 2048x1536 discrete 1/15\n"
     "corrupt-every 3\n"},
    {"unplug", "1778", "0206",
     "card \"Document Camera\"\n"
     "format MJPG 2048x1536 discrete 1/15 1/10 1/5\n"
     "unplug-after 45\n"},
    {"continuous", "1778", "0206",
     "card \"Document Camera Continuous\"\n"
     "format MJPG 2592x1944 continuous 1/30 1/2\n"
     "format MJPG 2048x1536 continuous 1/30 1/2\n"},
};

// Names match exactly, case included; nullptr stands for an unknown name, which the callers turn
// into an empty string or an error.
const Kind* Find(const QString& name) {
    for (const Kind& kind : kKinds)
        if (name == QLatin1String(kind.name))
            return &kind;
    return nullptr;
}

// A short write counts as a failure too, so true means that write() took every byte.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Renders one picture per pixel format and size in the profile, under the file name the fake
// device later builds from its current format. H264 entries do not match the pattern and get no
// picture.
bool WriteFrames(const QString& folder, const QString& profile, QString* error) {
    // With MultilineOption the ^ matches at each line start, so one pass over the whole text finds
    // every format statement.
    static const QRegularExpression entry(QStringLiteral("^format (MJPG|YUYV) (\\d+)x(\\d+) "),
                                          QRegularExpression::MultilineOption);
    auto matches = entry.globalMatch(profile);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString fourcc = match.captured(1);
        const int width = match.captured(2).toInt();
        const int height = match.captured(3).toInt();
        const QString path = folder + QStringLiteral("/%1-%2x%3").arg(fourcc).arg(width).arg(height);
        // Rendering and encoding large pages takes time, so pictures from an earlier run are
        // reused. A size listed twice in the profile is also rendered just once.
        if (QFile::exists(path))
            continue;
        const QImage page = RenderSimulatedPage(width, height, SimulatedPageLook{}, 1);
        QByteArray bytes;
        if (fourcc == QLatin1String("MJPG")) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "JPEG");
            writer.setQuality(85);
            if (!writer.write(page)) {
                if (error)
                    *error = writer.errorString();
                return false;
            }
        } else {
            bytes = ToYuyv(page);
        }
        // Written under another name and then renamed, because an interrupted write to the final
        // name would leave a cut file that the exists check above keeps in later runs.
        const QString partial = path + QStringLiteral(".part");
        if (!Write(partial, bytes) || !QFile::rename(partial, path)) {
            if (error)
                *error = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return true;
}

} // namespace

QStringList ProfileNames() {
    QStringList names;
    for (const Kind& kind : kKinds)
        names << QLatin1String(kind.name);
    return names;
}

QString ProfileText(const QString& name) {
    const Kind* kind = Find(name);
    return kind ? QLatin1String(kind->text) + QLatin1String(kControls) : QString();
}

QString VendorOf(const QString& name) {
    const Kind* kind = Find(name);
    return kind ? QLatin1String(kind->vendor) : QString();
}

QString ProductOf(const QString& name) {
    const Kind* kind = Find(name);
    return kind ? QLatin1String(kind->product) : QString();
}

// Packs each pair of pixels into four bytes, Y0 U Y1 V: each pixel keeps its own brightness and
// the pair shares the colour of its average. A 640x480 picture gives 614400 bytes.
QByteArray ToYuyv(const QImage& source) {
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    // Pairs need an even width, so an odd last column is dropped: 641 becomes 640.
    const int width = picture.width() & ~1;
    QByteArray bytes(qsizetype(width) * picture.height() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    // Integer form of the limited-range RGB to luma conversion: white gives (220 * 255 + 128) /
    // 256 + 16 = 235 and black gives 16.
    const auto luma = [](int r, int g, int b) {
        return std::clamp((66 * r + 129 * g + 25 * b + 128) / 256 + 16, 0, 255);
    };
    for (int y = 0; y < picture.height(); ++y) {
        // Each row is fetched through constScanLine because QImage pads its rows to a multiple of
        // four bytes.
        const unsigned char* row = picture.constScanLine(y);
        for (int x = 0; x < width; x += 2) {
            const unsigned char* a = row + 3 * x;
            const unsigned char* b = a + 3;
            // The pair's average colour. For any grey the weights in both colour formulas below
            // add up to zero, which leaves the neutral value 128.
            const int r = (a[0] + b[0]) / 2;
            const int g = (a[1] + b[1]) / 2;
            const int bl = (a[2] + b[2]) / 2;
            *out++ = (unsigned char)luma(a[0], a[1], a[2]);
            *out++ = (unsigned char)std::clamp((-38 * r - 74 * g + 112 * bl + 128) / 256 + 128, 0, 255);
            *out++ = (unsigned char)luma(b[0], b[1], b[2]);
            *out++ = (unsigned char)std::clamp((112 * r - 94 * g - 18 * bl + 128) / 256 + 128, 0, 255);
        }
    }
    return bytes;
}

// Safe to repeat on the same root: folders may exist, attributes are overwritten, links are
// replaced and frames are kept. An unknown name fails even when profileText is given, since the
// USB ids come from the table.
bool Prepare(const QString& root, const QString& name, QString* error, const QString& profileText) {
    const Kind* kind = Find(name);
    if (!kind) {
        if (error)
            *error = QStringLiteral("no camera profile named ") + name;
        return false;
    }
    const QString profile = profileText.isEmpty() ? ProfileText(name) : profileText;
    QDir folder(root);
    const QString port = QStringLiteral("1-1");
    const QString usb = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb1/") + port;
    const QString interface = usb + u'/' + port + QStringLiteral(":1.0");
    bool fine = folder.mkpath(interface) && folder.mkpath(QStringLiteral("sys/class/video4linux")) &&
                folder.mkpath(QStringLiteral("sys/bus/usb/devices")) &&
                folder.mkpath(QStringLiteral("dev")) && folder.mkpath(QStringLiteral("frames"));
    // Does nothing once an earlier step has failed, so the steps can follow each other without
    // checks and fine is looked at once at the end.
    const auto attribute = [&](const QString& path, const QString& value) {
        fine = fine && Write(folder.filePath(path), value.toUtf8() + '\n');
    };
    attribute(usb + QStringLiteral("/idVendor"), QLatin1String(kind->vendor));
    attribute(usb + QStringLiteral("/idProduct"), QLatin1String(kind->product));
    attribute(usb + QStringLiteral("/serial"), QStringLiteral("FAKE0001"));
    attribute(usb + QStringLiteral("/authorized"), QStringLiteral("1"));
    static const QRegularExpression card(QStringLiteral("^card \"([^\"]*)\""),
                                         QRegularExpression::MultilineOption);
    const QString cardName = card.match(profile).captured(1);
    // The capture node and the metadata node a UVC camera adds beside it.
    for (int index = 0; index < 2 && fine; ++index) {
        const QString node = QStringLiteral("video%1").arg(index);
        const QString nodeFolder = interface + QStringLiteral("/video4linux/") + node;
        // A plain assignment loses no earlier failure here, because the loop only runs while fine
        // is still true.
        fine = folder.mkpath(nodeFolder);
        attribute(nodeFolder + QStringLiteral("/name"), cardName.isEmpty() ? QStringLiteral("Camera") : cardName);
        attribute(nodeFolder + QStringLiteral("/index"), QString::number(index));
        const QString device = folder.filePath(nodeFolder + QStringLiteral("/device"));
        const QString classLink = folder.filePath(QStringLiteral("sys/class/video4linux/") + node);
        // QFile::link does not replace an existing name, so links from an earlier run have to go
        // first.
        QFile::remove(device);
        QFile::remove(classLink);
        // One link leads from the node up to its USB interface and the other from the class folder
        // to the node, so a reader can walk from video0 to the vendor and product ids.
        fine = fine && QFile::link(folder.filePath(interface), device) &&
               QFile::link(folder.filePath(nodeFolder), classLink);
    }
    const QString busLink = folder.filePath(QStringLiteral("sys/bus/usb/devices/") + port);
    QFile::remove(busLink);
    fine = fine && QFile::link(folder.filePath(usb), busLink);
    // A character device for anyone who checks, which the fake takes over by its path.
    const QString node = folder.filePath(QStringLiteral("dev/video0"));
    // An existing link is kept; a regular file of that name makes the link call and thus Prepare
    // fail.
    if (!QFileInfo(node).isSymLink())
        fine = fine && QFile::link(QStringLiteral("/dev/null"), node);
    if (!fine) {
        if (error)
            *error = QStringLiteral("cannot lay out the fake camera in ") + root;
        return false;
    }
    if (!WriteFrames(folder.filePath(QStringLiteral("frames")), profile, error))
        return false;
    if (!Write(folder.filePath(QStringLiteral("profile")), profile.toUtf8())) {
        if (error)
            *error = QStringLiteral("cannot write the profile in ") + root;
        return false;
    }
    return true;
}

} // namespace FakeCameraRoot
