#include "recognition/RecognitionSession.h"

#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/GreyConversion.h"
#include "glyphrec.h"
#include "recognition/EngineImageConversion.h"
#include "recognition/GlyphrecEngine.h"
#include "shell/TextCodec.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

constexpr int kLineScratchSize = 4096;
constexpr int kErrorBufferSize = 512;
constexpr int kWhite = 255;

// Anything deeper than 8 bits, and 8-bit pictures whose palette is not the grey ramp, go to
// grey: the engine reads one brightness per pixel, and palette indices of a colour picture
// are not brightnesses.
bool ConvertToEngineDepth(CPictureBuffer& picture) {
    if (picture.Bpp() > 8 || (picture.Bpp() == 8 && !picture.IsGrey8()))
        return PictureOps::ConvertToGrey(picture);
    return true;
}

} // namespace

CRecognitionSession::CRecognitionSession(const CConfigFile& configStore, QString folder,
                                         COcrEngine* ocrEngine)
    : config(configStore), programFolder(std::move(folder)),
      engine(ocrEngine ? *ocrEngine : CGlyphrecEngine::Instance()) {}

CRecognitionSession::~CRecognitionSession() {
    if (engineImage)
        engine.FreeImage(nullptr, &engineImage);
    if (resultList)
        engine.FreeBField(engineHandle, resultList, 0);
    if (engineHandle)
        engine.CloseOCR(&engineHandle);
}

void CRecognitionSession::SetCodeMode(int mode) {
    codeMode = mode;
    codePage = mode == 2 ? 950 : 936;
}

bool CRecognitionSession::Start(int mode) {
    failureText.clear();
    failureCode = 0;
    const QString section = QStringLiteral("OCR_INDENTIFY");
    // The configured paths are relative to the program folder, which ends with '/'.
    const QByteArray dataPath = ToAnsi(programFolder + config.GetString(section, QStringLiteral("DataPath")));
    const QByteArray configPath = ToAnsi(programFolder + config.GetString(section, QStringLiteral("ConfigPath")) +
                                         QStringLiteral("Tracer_pc.cfg"));
    if (engineHandle) {
        // The old results belong to the engine being closed.
        ReleaseResults();
        engine.CloseOCR(&engineHandle);
        engineHandle = nullptr;
    }
    if (engine.StartOCR(&engineHandle, dataPath.constData(), configPath.constData(), mode, 3) == 0)
        return false;
    if (!uiLanguage.isEmpty())
        engine.SetUILanguage(engineHandle, ToAnsi(uiLanguage).constData());
    return true;
}

bool CRecognitionSession::Fail(const QString& text, int code) {
    failureText = text;
    failureCode = code;
    return false;
}

void CRecognitionSession::SetFailure(const QString& text, int code) { Fail(text, code); }

void CRecognitionSession::ReleaseImage() {
    if (engineImage)
        engine.FreeImage(nullptr, &engineImage);
    engineImage = nullptr;
}

void CRecognitionSession::ReleaseResults() {
    if (resultList)
        engine.FreeBField(engineHandle, resultList, 0);
    resultList = nullptr;
}

bool CRecognitionSession::PrepareImage(CPictureBuffer& picture, const RecognitionArea& wanted) {
    if (!picture.IsValid())
        return Fail(QStringLiteral("There is no picture to recognise."), GR_ERR_IMAGE);
    if (!ConvertToEngineDepth(picture))
        return Fail(QStringLiteral("The picture could not be turned grey: %1").arg(picture.LastError()),
                    GR_ERR_MEMORY);
    if (picture.Bpp() != 8 && picture.Bpp() != 1)
        return Fail(QStringLiteral("Pictures of %1 bits per pixel cannot be recognised; "
                                   "convert the picture to grey or to 24 bits first.")
                        .arg(picture.Bpp()),
                    GR_ERR_IMAGE);
    const RecognitionArea area = EngineImageConversion::ClampArea(wanted, picture.Width(), picture.Height());
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return Fail(QStringLiteral("The area (%1,%2)-(%3,%4) lies outside the %5 x %6 picture.")
                        .arg(wanted.left)
                        .arg(wanted.top)
                        .arg(wanted.right)
                        .arg(wanted.bottom)
                        .arg(picture.Width())
                        .arg(picture.Height()),
                    GR_ERR_IMAGE);
    ReleaseImage();
    if (engine.AllocImage(nullptr, &engineImage, w, h, kWhite) == 0 || !engineImage || !engineImage->rows) {
        ReleaseImage();
        return Fail(QStringLiteral("The recognition engine cannot take a picture of %1 x %2 pixels.").arg(w).arg(h),
                    GR_ERR_IMAGE);
    }
    EngineImageConversion::CopyArea(picture, area, engineImage->rows);
    engineImage->left = 0;
    engineImage->top = 0;
    engineImage->right = static_cast<int16_t>(w - 1);
    engineImage->bottom = static_cast<int16_t>(h - 1);
    return true;
}

bool CRecognitionSession::RecognizeArea(CPictureBuffer& picture, const RecognitionArea& area, QString& text) {
    text.clear();
    failureText.clear();
    failureCode = 0;
    if (!engineHandle)
        return false;
    if (!PrepareImage(picture, area))
        return false;
    engine.EnableMultiLine(engineHandle, 1);
    engine.EnableRotate(engineHandle, 0);
    engine.SetImgType(engineHandle, 0);
    engine.RemoveUnderLine(engineHandle, 1);
    ReleaseResults();
    std::vector<char> scratch(kLineScratchSize, '\0');
    const int recognised = engine.DoLineOCR(engineHandle, engineImage, &resultList, scratch.data(), kLineScratchSize);
    text = AssembleText();
    return recognised != 0;
}

bool CRecognitionSession::RecognizeWhole(CPictureBuffer& picture) {
    failureText.clear();
    failureCode = 0;
    if (!engineHandle)
        return false;
    if (!PrepareImage(picture, RecognitionArea{0, 0, picture.Width(), picture.Height()}))
        return false;
    ReleaseResults();
    return engine.DoImageOCR(engineHandle, engineImage, &resultList) != 0;
}

QString CRecognitionSession::AssembleText() {
    QString text;
    for (const GR_ResultNode* node = resultList; node; node = node->next) {
        if (!node->text)
            continue;
        // The engine converts in place and never grows the text.
        const std::size_t length = std::strlen(node->text);
        std::vector<char> buffer(length + 1);
        std::memcpy(buffer.data(), node->text, length + 1);
        engine.CodeConvert(engineHandle, buffer.data(), codeMode);
        buffer.back() = '\0';
        text += FromAnsi(QByteArray(buffer.data()), static_cast<unsigned>(codePage));
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CRecognitionSession::LastError(QString& text, int& code) {
    if (!failureText.isEmpty()) {
        text = failureText;
        code = failureCode;
        return;
    }
    char buffer[kErrorBufferSize] = {};
    std::strcpy(buffer, "unknown error.");
    code = engine.GetLastErr(engineHandle, buffer, kErrorBufferSize);
    buffer[kErrorBufferSize - 1] = '\0';
    text = FromAnsi(QByteArray(buffer));
}
