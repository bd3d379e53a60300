/*
 * Talks to one V4L2 device node through ioctl calls and translates the kernel's structures into
 * the capture types. The descriptor is opened in the constructor, shared by the methods that query
 * or set the device, and closed in the destructor. If opening failed, those methods return empty
 * results or false, so callers need not check first. Enumerations ask for entry after entry until
 * the driver refuses. Format names pass through SubtypeOf on the way out and FourccOf on the way
 * back, and the two must stay inverse.
 */
#include "capture/V4l2Source.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Repeats a call that a signal interrupted. Other failures are returned at once with errno
// untouched.
int Ioctl(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// V4L2 calls packed 4:2:2 "YUYV"; the format rules use the name "YUY2".
QString SubtypeOf(std::uint32_t fourcc) {
    if (fourcc == V4L2_PIX_FMT_YUYV)
        return QStringLiteral("YUY2");
    // A fourcc holds its first character in the lowest byte. Codes shorter than four characters
    // are padded with spaces, which are trimmed here, so "Y16 " becomes "Y16".
    char text[5] = {char(fourcc & 0xff), char((fourcc >> 8) & 0xff), char((fourcc >> 16) & 0xff),
                    char((fourcc >> 24) & 0xff), 0};
    return QString::fromLatin1(text).trimmed();
}

std::uint32_t FourccOf(const QString& subtype) {
    if (subtype == QLatin1String("YUY2"))
        return V4L2_PIX_FMT_YUYV;
    // Restores the padding that SubtypeOf trimmed, so "Y16" becomes "Y16 " again. Longer names are
    // cut to four, so the four reads below stay within the text.
    const QByteArray text = subtype.toLatin1().leftJustified(4, ' ', true);
    return v4l2_fourcc(text[0], text[1], text[2], text[3]);
}

// The length is capped at the size of the field, so a name that fills it without a terminating
// zero is not read past its end.
QString ControlName(const __u8* name, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(name),
                             qsizetype(strnlen(reinterpret_cast<const char*>(name), size)));
}

} // namespace

CV4l2Source::CV4l2Source(const QString& path, const QString& name)
    : devicePath(path), friendlyName(name) {
    // Non-blocking mode keeps later calls from waiting on the device, and close-on-exec keeps
    // child processes from inheriting the descriptor. On failure fd is negative, which the other
    // methods test for.
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

CV4l2Source::~CV4l2Source() {
    if (fd >= 0)
        ::close(fd);
}

std::vector<VideoFormat> CV4l2Source::Formats() {
    std::vector<VideoFormat> formats;
    if (fd < 0)
        return formats;
    // The driver normally ends the list by failing the call; the limits of 64 formats and 256
    // sizes bound the loops if it never does.
    for (__u32 i = 0; i < 64; ++i) {
        v4l2_fmtdesc description{};
        description.index = i;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(fd, VIDIOC_ENUM_FMT, &description) < 0)
            break;
        for (__u32 j = 0; j < 256; ++j) {
            v4l2_frmsizeenum size{};
            size.index = j;
            size.pixel_format = description.pixelformat;
            if (Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.push_back({SubtypeOf(description.pixelformat), int(size.discrete.width),
                                   int(size.discrete.height)});
            } else {
                // A range: offer its largest size, as a capability list would.
                formats.push_back({SubtypeOf(description.pixelformat), int(size.stepwise.max_width),
                                   int(size.stepwise.max_height)});
                // A range is described by a single entry, so there are no further sizes to ask for
                // in this format.
                break;
            }
        }
    }
    return formats;
}

bool CV4l2Source::TrySetFormat(const VideoFormat& format) {
    if (fd < 0)
        return false;
    v4l2_format wanted{};
    wanted.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    wanted.fmt.pix.width = __u32(format.width);
    wanted.fmt.pix.height = __u32(format.height);
    wanted.fmt.pix.pixelformat = FourccOf(format.subtype);
    wanted.fmt.pix.field = V4L2_FIELD_ANY;
    // VIDIOC_TRY_FMT negotiates without changing the device's state, so this only tests the format
    // and does not select it.
    if (Ioctl(fd, VIDIOC_TRY_FMT, &wanted) < 0)
        return false;
    // The driver may succeed by substituting its nearest format, so the answer is compared with
    // the request. Asking for 1000 x 1000 and getting 1024 x 768 back counts as a refusal.
    return int(wanted.fmt.pix.width) == format.width &&
           int(wanted.fmt.pix.height) == format.height &&
           wanted.fmt.pix.pixelformat == FourccOf(format.subtype);
}

VideoFormat CV4l2Source::CurrentFormat() {
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (fd < 0 || Ioctl(fd, VIDIOC_G_FMT, &current) < 0)
        return {};
    return {SubtypeOf(current.fmt.pix.pixelformat), int(current.fmt.pix.width),
            int(current.fmt.pix.height)};
}

// Intervals are durations in seconds, not rates: 1/30 means 30 frames per second. They hold for
// exactly this subtype and size.
FrameIntervalOffer CV4l2Source::FrameIntervals(const VideoFormat& format) {
    FrameIntervalOffer offer;
    if (fd < 0)
        return offer;
    for (__u32 i = 0; i < 64; ++i) {
        v4l2_frmivalenum interval{};
        interval.index = i;
        interval.pixel_format = FourccOf(format.subtype);
        interval.width = __u32(format.width);
        interval.height = __u32(format.height);
        if (Ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
            break;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            offer.discrete.push_back(
                {int(interval.discrete.numerator), int(interval.discrete.denominator)});
        } else {
            // Stepwise and continuous ranges are treated alike and the step is dropped. The
            // minimum interval is the shortest time between frames, hence the highest rate. One
            // entry describes the whole range, so the loop ends here.
            offer.continuous = true;
            offer.shortest = {int(interval.stepwise.min.numerator),
                              int(interval.stepwise.min.denominator)};
            offer.longest = {int(interval.stepwise.max.numerator),
                             int(interval.stepwise.max.denominator)};
            break;
        }
    }
    return offer;
}

std::vector<VideoControl> CV4l2Source::Controls() {
    std::vector<VideoControl> controls;
    if (fd < 0)
        return controls;
    v4l2_queryctrl query{};
    // With this flag the driver returns the first control whose id is above the one given, so
    // starting from the bare flag finds the lowest.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (Ioctl(fd, VIDIOC_QUERYCTRL, &query) == 0) {
        // Controls that are disabled, read-only or of another type, such as buttons and class
        // headings, are left out, but the walk continues past them.
        const bool usable =
            !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
            (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
             query.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            VideoControl control;
            control.id = query.id;
            control.name = ControlName(query.name, sizeof query.name);
            control.kind = query.type == V4L2_CTRL_TYPE_BOOLEAN ? VideoControl::kBoolean
                           : query.type == V4L2_CTRL_TYPE_MENU  ? VideoControl::kMenu
                                                                : VideoControl::kInteger;
            control.minimum = query.minimum;
            control.maximum = query.maximum;
            // A step of zero is raised to 1 so that an editor can still move through the range.
            control.step = query.step > 0 ? query.step : 1;
            control.defaultValue = query.default_value;
            v4l2_control current{};
            current.id = query.id;
            // Some controls refuse to be read; the default then stands in for the current value.
            control.value =
                Ioctl(fd, VIDIOC_G_CTRL, &current) == 0 ? current.value : query.default_value;
            if (control.kind == VideoControl::kMenu) {
                // A menu may have gaps, and the driver rejects the indices it does not offer. If
                // 0, 1 and 3 exist, only those are stored. Value and name are added together, so
                // both lists stay aligned by position.
                for (int index = query.minimum; index <= query.maximum; ++index) {
                    v4l2_querymenu item{};
                    item.id = query.id;
                    item.index = __u32(index);
                    if (Ioctl(fd, VIDIOC_QUERYMENU, &item) == 0) {
                        control.menuValues.push_back(index);
                        control.menuNames.push_back(ControlName(item.name, sizeof item.name));
                    }
                }
            }
            controls.push_back(control);
        }
        // The driver has replaced the id with that of the control it found. Setting the flag again
        // asks for the one after it; without it the same control would be returned forever.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return controls;
}

// True means the driver accepted the call. It may still have adjusted the value to its range or
// step, and the adjusted value is not passed back.
bool CV4l2Source::SetControl(std::uint32_t id, int value) {
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return fd >= 0 && Ioctl(fd, VIDIOC_S_CTRL, &control) == 0;
}

// Passes on the path of the node, not the open descriptor, so ownership of the descriptor stays
// with this object.
MediaSourceChoice CV4l2Source::MediaSource() {
    MediaSourceChoice choice;
    choice.v4l2Device = devicePath;
    return choice;
}
