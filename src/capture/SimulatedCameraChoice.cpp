/*
 * Turns the environment variable and the command-line switch into one SimulatedCameraChoice. From
 * hands each value to ReadValue, which cuts it into items and passes them to ReadPlay, ReadSession
 * or ReadItem. These readers write to the choice once their item has passed its checks, and
 * otherwise return false with an error text. The first error ends the reading: it stays in
 * `choice.error`, and values that follow are not looked at.
 */
#include "capture/SimulatedCameraChoice.h"

#include "capture/CameraFrameSizeStore.h"
#include "capture/SimulatedSessionScript.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// The two high-resolution sizes and the other sizes the simulated camera can be built around.
constexpr QSize kSizes[] = {{2592, 1944}, {2048, 1536}, {3264, 2448}, {1920, 1080}, {1280, 960}, {640, 480}};

// The same patterns that PicturesToPlay uses, so a folder accepted here has something for the
// camera to play. Change both together.
const QStringList kPictureFilters = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                     QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                     QStringLiteral("*.tif"), QStringLiteral("*.tiff")};

// A number within [low, high], or an error text.
bool ReadNumber(const QString& text, double low, double high, double& number, QString& error) {
    // `number` is written on success only, so a caller's default survives a failure.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        error = QStringLiteral("\"%1\" is not a number").arg(text);
        return false;
    }
    if (value < low || value > high) {
        error = QStringLiteral("%1 lies outside %2 to %3").arg(text).arg(low).arg(high);
        return false;
    }
    number = value;
    return true;
}

bool ReadPlay(const QString& path, SimulatedCameraChoice& choice, QString& error) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        error = QStringLiteral("no such picture file or folder: \"%1\"").arg(path);
        return false;
    }
    // A folder needs at least one readable picture by extension. A single file is checked for
    // being readable, not for holding a picture; FitPicture shows a dark frame if it does not.
    if (info.isDir()) {
        const QStringList pictures =
            QDir(path).entryList(kPictureFilters, QDir::Files | QDir::Readable);
        if (pictures.isEmpty()) {
            error = QStringLiteral("the folder \"%1\" holds no JPEG, PNG, BMP or TIFF picture")
                        .arg(path);
            return false;
        }
    } else if (!info.isReadable()) {
        error = QStringLiteral("the picture \"%1\" cannot be read").arg(path);
        return false;
    }
    choice.play = path;
    return true;
}

// One item of the value; false with `error` set when it is not understood.
bool ReadItem(const QString& item, SimulatedCameraChoice& choice, QString& error) {
    using namespace SimulatedLookRange;
    // Split at the first "=". The name is compared in lower case, while the value keeps its case
    // and any further "=".
    const QString name = item.section(u'=', 0, 0).trimmed().toLower();
    const bool hasValue = item.contains(u'=');
    const QString value = item.section(u'=', 1);
    double number = 0.0;
    // Bare words that just switch the camera on. From has already done so, and nothing else
    // changes.
    if (!hasValue && (name == u"1" || name == u"on" || name == u"yes" || name == u"true"))
        return true;
    // The name contains an "x", so it is not empty and front() is valid. It is already in lower
    // case, so "2592X1944" is found too.
    if (!hasValue && name.contains(u'x') && name.front().isDigit()) {
        const QSize size = CCameraFrameSizeStore::ParseSize(name);
        for (const QSize& known : kSizes) {
            if (size == known) {
                choice.width = size.width();
                choice.height = size.height();
                return true;
            }
        }
        error = QStringLiteral("the size %1 is not offered (2592x1944, 2048x1536, 3264x2448, "
                               "1920x1080, 1280x960 or 640x480)")
                    .arg(item);
        return false;
    }
    // An item that needs a value but has none matches no branch and ends in the general error at
    // the bottom.
    if (name == u"lean" && hasValue) {
        if (!ReadNumber(value, 0, kMaxLean, number, error))
            return false;
        choice.look.leanPercent = number;
        return true;
    }
    if (name == u"turn" && hasValue) {
        if (!ReadNumber(value, -kMaxAngle, kMaxAngle, number, error))
            return false;
        // The look keeps whole degrees and the rest apart, and the desk geometry adds them up
        // again. A turn of -7.5 becomes -7 and -0.5; truncating toward zero gives both parts the
        // same sign.
        choice.look.angleDegrees = int(std::trunc(number));
        choice.look.extraTurnDegrees = number - std::trunc(number);
        return true;
    }
    if (name == u"curl" && hasValue) {
        if (!ReadNumber(value, 0, kMaxCurl, number, error))
            return false;
        choice.look.curlPercent = number;
        return true;
    }
    if (name == u"shadow") {
        // Used when "shadow" stands alone. With "=" a number must follow, and an empty one is an
        // error.
        number = 35.0;
        if (hasValue && !ReadNumber(value, 0, kMaxShadow, number, error))
            return false;
        choice.look.shadowPercent = number;
        return true;
    }
    if (name == u"lamp" && hasValue) {
        const QString side = value.section(u':', 0, 0).trimmed().toLower();
        if (side != u"left" && side != u"right") {
            error = QStringLiteral("the lamp stands \"left\" or \"right\", not \"%1\"").arg(side);
            return false;
        }
        // The strongest lamp unless a number follows the colon. The side becomes the sign:
        // "left:20" gives 20, "right:20" gives -20.
        number = kMaxLamp;
        if (value.contains(u':') && !ReadNumber(value.section(u':', 1), 0, kMaxLamp, number, error))
            return false;
        choice.look.lampPercent = side == u"left" ? number : -number;
        return true;
    }
    if (name == u"every" && hasValue) {
        if (!ReadNumber(value, 0, 3600, number, error))
            return false;
        // The range check lets fractions through, so 2.5 is turned down here instead of being cut
        // to 2.
        if (number != std::trunc(number)) {
            error = QStringLiteral("every takes whole seconds, not %1").arg(value);
            return false;
        }
        choice.secondsEach = int(number);
        return true;
    }
    error = QStringLiteral("not understood (see --help)");
    return false;
}

// A built-in session or a script that reads.
bool ReadSession(const QString& value, SimulatedCameraChoice& choice, QString& error) {
    // Read here just to check it. The choice keeps the text, and the camera reads the script again
    // when it is built.
    if (!CSimulatedSessionScript::FromValue(value, error))
        return false;
    choice.session = value;
    return true;
}

// The whole value: items separated by commas, "play=" and "session=" taking the rest.
void ReadValue(const QString& value, const QString& source, SimulatedCameraChoice& choice) {
    QString rest = value;
    while (!rest.isEmpty() && choice.error.isEmpty()) {
        QString item;
        // These two take the rest of the value, so they have to come last. In
        // "lean=12,play=a,b.png" the path is "a,b.png".
        if (rest.startsWith(QLatin1String("play="), Qt::CaseInsensitive) ||
            rest.startsWith(QLatin1String("session="), Qt::CaseInsensitive)) {
            item = rest;
            rest.clear();
        } else {
            // Without a comma the index is -1, for which left() returns the whole text. A comma at
            // the very end leaves nothing to read and is accepted, whereas two in a row make an
            // empty item and an error.
            const qsizetype comma = rest.indexOf(u',');
            item = rest.left(comma);
            rest = comma < 0 ? QString() : rest.mid(comma + 1);
        }
        QString error;
        // 5 and 8 are the lengths of "play=" and "session=".
        const bool read = item.startsWith(QLatin1String("play="), Qt::CaseInsensitive)
                              ? ReadPlay(item.mid(5), choice, error)
                          : item.startsWith(QLatin1String("session="), Qt::CaseInsensitive)
                              ? ReadSession(item.mid(8), choice, error)
                              : (item.trimmed().isEmpty() ? (error = QStringLiteral("an empty item"), false)
                                                          : ReadItem(item, choice, error));
        // The message names the source and the item, for example "--simulated-camera: lean=99:
        // ...". An empty item has no text to quote and is left out.
        if (!read)
            choice.error = item.trimmed().isEmpty()
                               ? QStringLiteral("%1: %2").arg(source, error)
                               : QStringLiteral("%1: %2: %3").arg(source, item.trimmed(), error);
    }
}

} // namespace

// The variable is read before the arguments, so an argument overrides the same setting from the
// variable, and a later argument overrides an earlier one. An error does not clear `enabled`, so
// the caller has to check `error` as well.
SimulatedCameraChoice SimulatedCameraChoice::From(const QStringList& arguments,
                                                  const QString& variable) {
    SimulatedCameraChoice choice;
    const QString value = variable.trimmed();
    // Unset, blank and "0" leave the camera off.
    if (!value.isEmpty() && value != QLatin1String("0")) {
        choice.enabled = true;
        ReadValue(value, kVariable, choice);
    }
    for (const QString& argument : arguments) {
        if (argument == kSwitch) {
            choice.enabled = true;
        } else if (argument.startsWith(kSwitch + u'=')) {
            // The "=" is part of the match, so a longer switch that merely begins alike is
            // ignored. An empty value after it simply enables the camera.
            choice.enabled = true;
            ReadValue(argument.mid(kSwitch.size() + 1), kSwitch, choice);
        }
    }
    return choice;
}
