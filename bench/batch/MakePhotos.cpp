// Writes camera-like photographs of printed pages for the command line's benchmark and for
// trying it by hand:  batch_photos FOLDER COUNT [FIRST_SEED]
#include "PhotoPageMaker.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: batch_photos FOLDER COUNT [FIRST_SEED]\n", stderr);
        return 2;
    }
    const QString folder = arguments[1];
    const int count = arguments[2].toInt();
    const int first = arguments.size() > 3 ? arguments[3].toInt() : 1;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/photo_%2.jpg").arg(folder).arg(i + 1, 4, 10, QChar(u'0'));
        if (!MakePhotoPage(first + i).save(path, "JPEG", 92)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
