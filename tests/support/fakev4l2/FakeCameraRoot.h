#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Lays out the folder the fake V4L2 camera (libtessel_fakev4l2.so, loaded with LD_PRELOAD
// and pointed at the folder by TESSEL_FAKE_V4L2) works from:
//   sys/   a sysfs tree with one USB camera (its capture node video0 and a metadata node)
//   dev/video0   the node, a link to /dev/null until the fake takes it over
//   profile      what the camera offers (see FakeV4l2.cpp)
//   frames/      the simulated page in every MJPG and YUYV size of the profile
// Tessel reads such a folder with --v4l2-root=<folder>.
namespace FakeCameraRoot {

// The camera kinds that can be laid out, by name.
QStringList ProfileNames();
// The profile text of `name`, empty when there is none of that name.
QString ProfileText(const QString& name);
// The USB ids of the profile's camera ("1778", "0206").
QString VendorOf(const QString& name);
QString ProductOf(const QString& name);

// Writes (or rewrites) everything under `root` for profile `name`, or for `profileText` when
// it is not empty (the camera's USB ids then are those of `name`). Frames already present
// are kept. Needs a running QGuiApplication (the page's text). False and `error` when the
// folder cannot be written or the profile is unknown.
bool Prepare(const QString& root, const QString& name, QString* error = nullptr,
             const QString& profileText = {});

// The YUYV (4:2:2) bytes of an RGB888 picture, as a camera sends them.
QByteArray ToYuyv(const QImage& picture);

} // namespace FakeCameraRoot
