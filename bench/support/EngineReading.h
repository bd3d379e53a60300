#pragma once

// How the quality benchmarks read a picture: with the engine as the program calls it, and with
// plain `tesseract` for comparison. Only calls that every version of the engine has are used,
// so the same tool measures before and after a change; nothing of Tessel above the engine.

#include "glyphrec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <dlfcn.h>
#include <iconv.h>
#include <string>

namespace EngineReading {

// The program folder: where the engine library lies, with its ocr/ data beside it.
inline QString ProgramDir()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GR_StartOCR), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

// Result texts come as GB18030 (code mode 1), which holds every character.
inline QString FromGb18030(const char* text)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(std::strlen(text) * 4 + 4, '\0');
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return QString::fromStdString(out);
}

// A grey picture (8 bits, rows top-down) read by the engine in the interface language `ui`;
// the text, or empty on failure.
inline QString Engine(const QImage& grey, const char* ui, int mode)
{
    const QByteArray data = (ProgramDir() + QStringLiteral("/ocr/tessdata")).toLocal8Bit();
    const QByteArray config = (ProgramDir() + QStringLiteral("/ocr/Tracer_pc.cfg")).toLocal8Bit();
    GR_HANDLE handle = nullptr;
    QString text;
    if (!GR_StartOCR(&handle, data.constData(), config.constData(), mode, 3)) {
        GR_CloseOCR(&handle);
        return text;
    }
    GR_extSetUILanguage(handle, ui);
    GR_Image* image = nullptr;
    GR_ResultNode* list = nullptr;
    if (GR_allocImage(nullptr, &image, grey.width(), grey.height(), 255)) {
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(image->rows[y], grey.constScanLine(y), size_t(grey.width()));
        if (GR_DoImageOCR(handle, image, &list))
            for (const GR_ResultNode* node = list; node; node = node->next)
                if (node->text)
                    text += FromGb18030(node->text) + QLatin1Char('\n');
    }
    GR_freeBField(handle, list, 0);
    GR_freeImage(nullptr, &image);
    GR_CloseOCR(&handle);
    return text;
}

// The picture file read by `tesseract` with the program's language data; `options` go after
// the others (-c tessedit_create_hocr=1 for the lines with their boxes instead of the text).
inline QString Tesseract(const QString& path, const char* languages, int psm, const QStringList& options = {})
{
    QProcess process;
    process.start(QStringLiteral("tesseract"), QStringList {path, QStringLiteral("-"), QStringLiteral("-l"), QString::fromLatin1(languages),
                                                QStringLiteral("--psm"), QString::number(psm),
                                                QStringLiteral("--tessdata-dir"), ProgramDir() + QStringLiteral("/ocr/tessdata")} + options);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace EngineReading
