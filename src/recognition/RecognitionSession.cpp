/*
 * Runs the recognition engine for one session and turns its answers into text and word boxes.
 * Start opens a handle; a single recognition then readies the picture in PrepareImage, passes it
 * to the engine and keeps the result list for AssembleText, while Words asks the engine itself.
 * The queue path shares PrepareImage and AssembleList, but holds its images in a QueueCall and
 * gets results through callbacks, so the kept image and list stay untouched. Failures found before
 * the engine is asked go into failureText, which LastError prefers over the engine's own message.
 */
#include "recognition/RecognitionSession.h"

#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/GreyConversion.h"
#include "glyphrec.h"
#include "recognition/EngineImageConversion.h"
#include "recognition/GlyphrecEngine.h"
#include "base/TextCodec.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcRecognition, "tessel.recognition", QtWarningMsg)

namespace {

constexpr int kLineScratchSize = 4096;
// Used for the error texts and for the language list. The readers below write a zero into the last
// byte themselves, so at most 511 bytes are ever decoded.
constexpr int kErrorBufferSize = 512;
constexpr int kWhite = 255;

// Word texts are UTF-8 whatever the code mode. The outline along the line is kept only when
// the engine gave a usable one; the upright box is always there.
RecognizedWord ToRecognizedWord(const GR_Word& word) {
    // A QRect built from two corner points counts both as inside, so left 10 and right 19 make a
    // box 10 pixels wide. The text is copied here, which lets the caller free the engine's words
    // afterwards.
    RecognizedWord recognised{QString::fromUtf8(word.text),
                              QRect(QPoint(word.left, word.top), QPoint(word.right, word.bottom)),
                              word.confidence, word.lineIndex};
    // A single NaN or infinite value drops the whole outline; bottomEdge and outlineHeight then
    // keep their defaults.
    const bool outlined = word.height > 0 && std::isfinite(word.height) && std::isfinite(word.baseX0) &&
                          std::isfinite(word.baseY0) && std::isfinite(word.baseX1) && std::isfinite(word.baseY1);
    if (outlined) {
        recognised.bottomEdge = QLineF(word.baseX0, word.baseY0, word.baseX1, word.baseY1);
        recognised.outlineHeight = word.height;
    }
    return recognised;
}

// Anything deeper than 8 bits, and 8-bit pictures whose palette is not the grey ramp, go to
// grey: the engine reads one brightness per pixel, and palette indices of a colour picture
// are not brightnesses.
bool ConvertToEngineDepth(CPictureBuffer& picture) {
    // A 24-bit picture is converted in place. Depths below 8 pass through with true: 1 bit is
    // usable as it is, while 4 bits is turned down by the depth check in PrepareImage.
    if (picture.Bpp() > 8 || (picture.Bpp() == 8 && !picture.IsGrey8()))
        return PictureOps::ConvertToGrey(picture);
    return true;
}

} // namespace

// The engine object is borrowed in both cases: the destructor closes the handle but leaves the
// object itself alone.
CRecognitionSession::CRecognitionSession(const CConfigFile& configStore, QString folder,
                                         COcrEngine* ocrEngine)
    : config(configStore), programFolder(std::move(folder)),
      engine(ocrEngine ? *ocrEngine : CGlyphrecEngine::Instance()) {}

// The results have to go before the handle, because FreeBField needs the handle that CloseOCR
// ends. The image is freed with a null handle and does not depend on that order.
CRecognitionSession::~CRecognitionSession() {
    if (engineImage)
        engine.FreeImage(nullptr, &engineImage);
    if (resultList)
        engine.FreeBField(engineHandle, resultList, 0);
    if (engineHandle)
        engine.CloseOCR(&engineHandle);
}

// Takes effect at the next assembly, without a restart, because AssembleList reads both values
// when it runs. The page matters only while utf8Results is false; the mode goes into every
// CodeConvert call.
void CRecognitionSession::SetCodeMode(int mode) {
    codeMode = mode;
    codePage = mode == 2 ? 950 : 936;
}

// Closes a running engine before opening the new one, so a failed restart does not bring the old
// one back. Encoding and languages are set on the handle and must be handed over again after each
// start. Only StartOCR can make this return false; a refused language is logged and the start
// still succeeds.
bool CRecognitionSession::Start(int mode) {
    failureText.clear();
    failureCode = 0;
    const QString section = QStringLiteral("OCR_INDENTIFY");
    // The configured paths are relative to the program folder, which ends with '/'.
    const QByteArray dataPath = ToAnsi(DataFolder());
    // An explicit engineConfigFile is used as it stands, without the program folder. Otherwise the
    // ConfigPath value is joined to the file name without a separator, so it has to end with one
    // itself. The bytes are kept in named variables because StartOCR receives raw pointers into
    // them.
    const QByteArray configPath =
        ToAnsi(!engineConfigFile.isEmpty()
                   ? engineConfigFile
                   : programFolder + config.GetString(section, QStringLiteral("ConfigPath")) + QStringLiteral("Tracer_pc.cfg"));
    if (engineHandle) {
        // The old results belong to the engine being closed.
        ReleaseResults();
        engine.CloseOCR(&engineHandle);
        engineHandle = nullptr;
    }
    // Cleared before StartOCR, so that a failed start does not leave the previous engine's answer
    // in force.
    utf8Results = false;
    if (engine.StartOCR(&engineHandle, dataPath.constData(), configPath.constData(), mode, 3) == 0)
        return false;
    utf8Results = engine.SetTextEncoding(engineHandle, GR_TEXT_UTF8) != 0;
    // The order of this condition matters: SetUILanguage has to run at every start, and the
    // comparison with reportedLanguage decides only about the logging. With the comparison first,
    // a language refused once would no longer be handed over.
    if (!uiLanguage.isEmpty() && engine.SetUILanguage(engineHandle, ToAnsi(uiLanguage).constData()) == 0 &&
        reportedLanguage != uiLanguage) {
        // The engine goes on with its default languages; the documents may read badly, and
        // this is where one finds out why. Once per language, not once per picture.
        reportedLanguage = uiLanguage;
        char buffer[kErrorBufferSize] = {};
        engine.GetLastErr(engineHandle, buffer, kErrorBufferSize);
        buffer[kErrorBufferSize - 1] = '\0';
        qCWarning(lcRecognition).noquote() << "Interface language" << uiLanguage << "is unknown to the recognition engine:"
                                           << QString::fromUtf8(buffer);
    }
    // Same order as above: the list goes to the engine at every start, and the warning is held
    // back while the same list keeps being refused.
    if (!documentLanguages.isEmpty() &&
        engine.SetLanguages(engineHandle, documentLanguages.toUtf8().constData()) == 0 &&
        reportedDocumentLanguages != documentLanguages) {
        // The engine reads the interface language's list instead.
        reportedDocumentLanguages = documentLanguages;
        qCWarning(lcRecognition).noquote() << "The recognition engine does not take the document languages"
                                           << documentLanguages;
    }
    return true;
}

QString CRecognitionSession::DataFolder() const {
    return programFolder + config.GetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"));
}

QString CRecognitionSession::InterfaceDocumentLanguages() {
    // With documentLanguages emptied, Start skips SetLanguages and the engine stays on the
    // interface language's list. The choice is put back before the result is checked, so a failed
    // start keeps it too.
    const QString chosen = std::exchange(documentLanguages, QString());
    const bool started = Start(1);
    documentLanguages = chosen;
    if (!started)
        return {};
    char buffer[kErrorBufferSize] = {};
    // The engine stays open in mode 1 with this list; the restored choice reaches it only at the
    // next Start.
    if (engine.GetLanguages(engineHandle, buffer, kErrorBufferSize) <= 0)
        return {};
    buffer[kErrorBufferSize - 1] = '\0';
    return QString::fromUtf8(buffer);
}

// Returns false so that a check can record its reason and leave in one statement.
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

// Must run while the handle that produced the list is still open, and before the address of
// resultList goes to the engine again, or the old list could no longer be freed.
void CRecognitionSession::ReleaseResults() {
    if (resultList)
        engine.FreeBField(engineHandle, resultList, 0);
    resultList = nullptr;
}

// Copies the wanted area into a new engine image that the caller owns. Whatever `image` holds is
// freed on the way, so it must be null or a live engine image. Each refusal goes through Fail,
// ready for LastError.
bool CRecognitionSession::PrepareImage(CPictureBuffer& picture, const RecognitionArea& wanted,
                                       GR_Image*& image) {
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
    // Right and bottom are exclusive here: 10 to 110 is 100 pixels wide. The message below names
    // the wanted area, not the clamped one, so that callers recognise their own numbers.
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
    if (image)
        engine.FreeImage(nullptr, &image);
    image = nullptr;
    // A non-zero return is not enough, since CopyArea writes through rows. A half-made image is
    // freed and the pointer set to null, so the caller is not left with a stale one.
    if (engine.AllocImage(nullptr, &image, w, h, kWhite) == 0 || !image || !image->rows) {
        if (image)
            engine.FreeImage(nullptr, &image);
        image = nullptr;
        return Fail(QStringLiteral("The recognition engine cannot take a picture of %1 x %2 pixels.").arg(w).arg(h),
                    GR_ERR_IMAGE);
    }
    EngineImageConversion::CopyArea(picture, area, image->rows);
    // These bounds are inclusive and count from the copied area's own corner: a width of 100 gives
    // 0 to 99.
    image->left = 0;
    image->top = 0;
    image->right = static_cast<int16_t>(w - 1);
    image->bottom = static_cast<int16_t>(h - 1);
    return true;
}

bool CRecognitionSession::RecognizeArea(CPictureBuffer& picture, const RecognitionArea& area, QString& text) {
    text.clear();
    failureText.clear();
    failureCode = 0;
    // No text is recorded here, so LastError asks the engine why there is no handle.
    if (!engineHandle)
        return false;
    if (!PrepareImage(picture, area, engineImage))
        return false;
    engine.EnableMultiLine(engineHandle, 1);
    engine.EnableRotate(engineHandle, 0);
    engine.SetImgType(engineHandle, 0);
    engine.RemoveUnderLine(engineHandle, 1);
    ReleaseResults();
    // Working space for this one call; the text is taken from resultList, not from here.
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
    if (!PrepareImage(picture, RecognitionArea{0, 0, picture.Width(), picture.Height()}, engineImage))
        return false;
    ReleaseResults();
    return engine.DoImageOCR(engineHandle, engineImage, &resultList) != 0;
}

QString CRecognitionSession::AssembleText() { return AssembleList(resultList); }

std::vector<RecognizedWord> CRecognitionSession::Words() { return TakeWords(0); }

std::vector<RecognizedWord> CRecognitionSession::TakeWords(int imageIndex) {
    std::vector<RecognizedWord> words;
    if (!engineHandle)
        return words;
    GR_Word* found = nullptr;
    int count = 0;
    if (engine.GetWords(engineHandle, imageIndex, &found, &count) == 0 || !found)
        return words;
    // Without the max, a negative count would become a huge size in the cast; as it is, it
    // reserves nothing and the loop does not run.
    words.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        const GR_Word& word = found[i];
        // Words without text are left out, so positions in the result need not match the engine's
        // indices.
        if (!word.text)
            continue;
        words.push_back(ToRecognizedWord(word));
    }
    engine.FreeWords(engineHandle, found, count);
    return words;
}

QString CRecognitionSession::AssembleList(const GR_ResultNode* list) {
    QString text;
    // A node without text adds nothing, while an empty text adds a blank line: "ab", null, "",
    // "cd" become "ab\r\n\r\ncd\r\n".
    for (const GR_ResultNode* node = list; node; node = node->next) {
        if (!node->text)
            continue;
        // The engine converts in place and never grows the text.
        const std::size_t length = std::strlen(node->text);
        // CodeConvert works on a copy, so the list keeps its original text and can be assembled
        // again, even in another code mode.
        std::vector<char> buffer(length + 1);
        std::memcpy(buffer.data(), node->text, length + 1);
        engine.CodeConvert(engineHandle, buffer.data(), codeMode);
        buffer.back() = '\0';
        const QByteArray converted(buffer.data());
        text += utf8Results ? QString::fromUtf8(converted)
                            : FromAnsi(converted, static_cast<unsigned>(codePage));
        text += QStringLiteral("\r\n");
    }
    return text;
}

// An engine that answers 0 or less still counts as one picture at a time.
int CRecognitionSession::Parallelism() {
    return engineHandle ? std::max(1, engine.GetParallelism(engineHandle)) : 1;
}

// The context of one RecognizeWholeQueue call; it refers to that call's arguments and must not
// outlive it. Image lends a picture to the engine and Done takes the result and frees the picture.
// Once error is set, Image hands out nothing more, Done frees without reporting and Cancelled
// answers 1, which asks the engine to end the batch.
struct CRecognitionSession::QueueCall {
    CRecognitionSession& session;
    const std::function<bool(int, CPictureBuffer&)>& picture;
    const std::function<void(int, WholeOutcome)>& done;
    const std::function<bool()>& cancelled;
    std::map<int, GR_Image*> images; // handed to the engine, until their done call
    std::exception_ptr error;        // from a callback; the engine is C and must not see it

    // Frees images whose Done never came, for instance when the engine call itself leaves by an
    // exception.
    ~QueueCall() {
        for (auto& [index, image] : images)
            session.engine.FreeImage(nullptr, &image);
    }

    static GR_Image* Image(void* context, int index) {
        auto& call = *static_cast<QueueCall*>(context);
        if (call.error)
            return nullptr;
        try {
            CPictureBuffer picture;
            if (!call.picture(index, picture))
                return nullptr;
            // A pointer of its own instead of engineImage, because several pictures can be with
            // the engine at once.
            GR_Image* image = nullptr;
            CRecognitionSession& session = call.session;
            if (!session.PrepareImage(picture, RecognitionArea{0, 0, picture.Width(), picture.Height()}, image)) {
                // This picture never reaches the engine, so its outcome is delivered from here.
                // The failure is cleared from the session before done runs and so stays with this
                // picture alone.
                WholeOutcome outcome;
                outcome.errorText = session.failureText;
                outcome.errorCode = session.failureCode;
                session.failureText.clear();
                session.failureCode = 0;
                call.done(index, std::move(outcome));
                return nullptr;
            }
            call.images[index] = image;
            return image;
        } catch (...) {
            call.error = std::current_exception();
            return nullptr;
        }
    }

    static void Done(void* context, int index, GR_ResultNode* list, int ok, int code, const char* message,
                     const GR_Word* words, int wordCount) {
        auto& call = *static_cast<QueueCall*>(context);
        CRecognitionSession& session = call.session;
        WholeOutcome outcome;
        try {
            outcome.recognised = ok != 0;
            if (outcome.recognised) {
                outcome.text = session.AssembleList(list);
                for (int i = 0; i < wordCount; ++i)
                    if (words[i].text)
                        outcome.words.push_back(ToRecognizedWord(words[i]));
            } else {
                outcome.errorText = message && *message ? FromAnsi(QByteArray(message)) : QStringLiteral("unknown error.");
                outcome.errorCode = code;
            }
        } catch (...) {
            // The first exception is the one kept; a later one would hide the cause.
            if (!call.error)
                call.error = std::current_exception();
        }
        // Outside the try blocks, so the list and the image are given back even when building the
        // outcome threw. The caller's done comes after that and does not run with this picture's
        // memory still held.
        if (list)
            session.engine.FreeBField(session.engineHandle, list, 0);
        const auto it = call.images.find(index);
        if (it != call.images.end()) {
            session.engine.FreeImage(nullptr, &it->second);
            call.images.erase(it);
        }
        if (call.error)
            return;
        try {
            call.done(index, std::move(outcome));
        } catch (...) {
            call.error = std::current_exception();
        }
    }

    // An exception while asking counts as a yes, so the batch stops and RecognizeWholeQueue can
    // rethrow it.
    static int Cancelled(void* context) {
        auto& call = *static_cast<QueueCall*>(context);
        if (call.error)
            return 1;
        try {
            return call.cancelled && call.cancelled() ? 1 : 0;
        } catch (...) {
            call.error = std::current_exception();
            return 1;
        }
    }
};

void CRecognitionSession::RecognizeWholeQueue(int count, const std::function<bool(int, CPictureBuffer&)>& picture,
                                              const std::function<void(int, WholeOutcome)>& done,
                                              const std::function<bool()>& cancelled) {
    failureText.clear();
    failureCode = 0;
    if (!engineHandle) {
        // Pictures are still asked for without an engine, so that those that exist get a failed
        // outcome and missing ones are passed over as usual.
        for (int i = 0; i < count && !(cancelled && cancelled()); ++i) {
            CPictureBuffer unused;
            if (!picture(i, unused))
                continue;
            WholeOutcome outcome;
            LastError(outcome.errorText, outcome.errorCode);
            done(i, std::move(outcome));
        }
        return;
    }
    // The initialisers follow the member order of QueueCall. Both call and queue live in this
    // stack frame, so the engine may use them only until DoImageOCRQueue returns.
    QueueCall call{*this, picture, done, cancelled, {}, {}};
    GR_ImageQueue queue{};
    queue.context = &call;
    queue.count = count;
    queue.image = &QueueCall::Image;
    queue.done = &QueueCall::Done;
    queue.cancelled = &QueueCall::Cancelled;
    engine.DoImageOCRQueue(engineHandle, &queue); // a fault in this process leaves it as an exception
    failureText.clear();
    failureCode = 0;
    // Rethrown only now, when the engine's C frames are off the stack.
    if (call.error)
        std::rethrow_exception(call.error);
}

void CRecognitionSession::LastError(QString& text, int& code) {
    // An own failure wins: the engine was not asked then, and its last error would concern
    // something else.
    if (!failureText.isEmpty()) {
        text = failureText;
        code = failureCode;
        return;
    }
    char buffer[kErrorBufferSize] = {};
    // Stays as the answer when the engine writes nothing into the buffer.
    std::strcpy(buffer, "unknown error.");
    code = engine.GetLastErr(engineHandle, buffer, kErrorBufferSize);
    buffer[kErrorBufferSize - 1] = '\0';
    text = FromAnsi(QByteArray(buffer));
}
