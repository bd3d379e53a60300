#include "document/pdf/StreamedPdf.h"

#include "document/pdf/GlyphlessFont.h"
#include "document/pdf/JpegPassThrough.h"
#include "document/pdf/PdfTextLayer.h"
#include "base/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Objects whose contents are known only at the end keep the first numbers, so that the
// document's root is object 1 whatever the pages hold.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;

// The text layer's font: one for the whole document, its Unicode map written at the end,
// when every page has handed out its codes.
constexpr const char* kLayerFontName = "Ocr";
constexpr const char* kLayerFontBaseName = "GlyphLessFont";

// The layer's streams are deflated at the fastest level: the layer stays a small part of the
// file at any level, while its time is what the layer costs every export.
constexpr int kDeflateLevel = Z_BEST_SPEED;

// The destination's top: the height of the default A4 page a viewer would open a fresh page
// at, without decimals, as the pages' destinations have always been written.
constexpr int kDestinationTop = 841;

// Small pieces gather in a buffer of this size before they go to the file; a picture's bytes
// are copied through a chunk of the other size, so neither grows with the page or the file.
constexpr qsizetype kBufferSize = 256 * 1024;
constexpr qsizetype kCopyChunk = 1024 * 1024;

bool Deflate(const QByteArray& bytes, QByteArray& out) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(static_cast<qsizetype>(size));
    const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(bytes.constData()),
                                 static_cast<uLong>(bytes.size()), kDeflateLevel);
    out.resize(result == Z_OK ? static_cast<qsizetype>(size) : 0);
    return result == Z_OK;
}

QByteArray Ref(int object) { return QByteArray::number(object) + " 0 R"; }

// Whether CReplacingFile would write the target in place: the folder refused the temporary,
// and the target is a regular file this process may write.
bool WritableInPlace(const QString& target, int refusal) {
    if (refusal != EACCES && refusal != EPERM && refusal != EROFS)
        return false;
    const QByteArray path = QFile::encodeName(target);
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

struct CStreamedPdf::State {
    QString target;
    const CFileOperations* operations = nullptr;
    std::unique_ptr<CReplacingFile> file;
    // The document, while the target can only be written in place.
    std::unique_ptr<QTemporaryFile> spool;
    QByteArray buffer;
    QByteArray chunk;
    qint64 position = 0;         // bytes of the document so far, buffered ones included
    std::vector<qint64> offsets; // object number -> where it starts; [0] unused
    std::vector<int> pages;      // the page objects in order
    CPdfTextLayer layer;
    int font = 0; // the first of the layer font's six objects, once a page has a layer
    Failure failure = Failure::None;
    QString detail;
    bool finished = false;

    bool Usable() const { return (file || spool) && failure == Failure::None && !finished; }

    bool Fail(Failure why, const QString& reason) {
        if (failure == Failure::None) {
            failure = why;
            detail = reason;
        }
        return false;
    }

    bool Sink(const char* data, qsizetype size) {
        if (size == 0)
            return true;
        if (file) {
            if (!file->Write(data, size))
                return Fail(Failure::CannotWrite, file->ErrorString());
            return true;
        }
        if (spool->write(data, size) != size)
            return Fail(Failure::CannotWrite, spool->errorString());
        return true;
    }

    bool Flush() {
        const bool ok = Sink(buffer.constData(), buffer.size());
        buffer.clear();
        return ok;
    }

    bool Append(const char* data, qsizetype size) {
        if (failure != Failure::None)
            return false;
        position += size;
        if (buffer.size() + size <= kBufferSize) {
            buffer.append(data, size);
            return true;
        }
        if (!Flush())
            return false;
        if (size >= kBufferSize)
            return Sink(data, size);
        buffer.append(data, size);
        return true;
    }
    bool Append(const QByteArray& bytes) { return Append(bytes.constData(), bytes.size()); }
    template <std::size_t N> bool Append(const char (&literal)[N]) {
        return Append(literal, static_cast<qsizetype>(N - 1));
    }

    int NewObject() {
        offsets.push_back(-1);
        return static_cast<int>(offsets.size() - 1);
    }

    bool BeginObject(int object) {
        offsets[static_cast<std::size_t>(object)] = position;
        return Append(QByteArray::number(object) + " 0 obj\n");
    }

    bool WriteObject(int object, const QByteArray& body) {
        return BeginObject(object) && Append(body) && Append("\nendobj\n");
    }

    // `entries`: the dictionary's lines after its Length, each ending in a newline.
    bool BeginStream(int object, qint64 length, const QByteArray& entries) {
        return BeginObject(object) &&
               Append("<<\n/Length " + QByteArray::number(length) + '\n' + entries + ">>\nstream\r\n");
    }
    bool EndStream() { return Append("\nendstream\nendobj\n"); }

    bool WriteStream(int object, const QByteArray& entries, const QByteArray& data) {
        return BeginStream(object, data.size(), entries) && Append(data) && EndStream();
    }

    bool WriteDeflatedStream(int object, const QByteArray& entries, const QByteArray& data) {
        QByteArray deflated;
        if (!Deflate(data, deflated))
            return Fail(Failure::CannotWrite, QString());
        return WriteStream(object, entries + "/Filter /FlateDecode\n", deflated);
    }

    bool WriteImage(int object, QFile& jpeg, qint64 size, const JpegFrame& frame);
    bool WriteFont();
    bool WriteTrailer();
    bool CommitFile();
};

bool CStreamedPdf::State::WriteImage(int object, QFile& jpeg, qint64 size, const JpegFrame& frame) {
    const QByteArray entries = "/Type /XObject\n/Subtype /Image\n/Height " + QByteArray::number(frame.height) +
                               "\n/Width " + QByteArray::number(frame.width) + "\n/ColorSpace " +
                               (frame.components == 1 ? "/DeviceGray" : "/DeviceRGB") +
                               "\n/BitsPerComponent 8\n/Filter [ /DCTDecode ]\n";
    if (!BeginStream(object, size, entries))
        return false;
    chunk.resize(kCopyChunk);
    for (qint64 left = size; left > 0;) {
        const qint64 got = jpeg.read(chunk.data(), std::min<qint64>(left, kCopyChunk));
        if (got <= 0) // the file shrank or broke while it was copied
            return Fail(Failure::CannotRead, jpeg.errorString());
        if (!Append(chunk.constData(), got))
            return false;
        left -= got;
    }
    return EndStream();
}

bool CStreamedPdf::State::WriteFont() {
    const int type0 = font, cidFont = font + 1, descriptor = font + 2, fontFile = font + 3, toUnicode = font + 4,
              cidToGid = font + 5;
    const QByteArray name = kLayerFontBaseName;
    const QByteArray fontData = GlyphlessFontData();
    const QByteArray width = QByteArray::number(CPdfTextLayer::kGlyphWidth);
    return WriteObject(type0, "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + name +
                                  "\n/Encoding /Identity-H\n/DescendantFonts [ " + Ref(cidFont) +
                                  " ]\n/ToUnicode " + Ref(toUnicode) + "\n>>") &&
           WriteObject(cidFont, "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + name +
                                    "\n/CIDSystemInfo <<\n/Registry (Adobe)\n/Ordering (Identity)\n/Supplement 0\n>>"
                                    "\n/FontDescriptor " +
                                    Ref(descriptor) + "\n/DW " + width + "\n/CIDToGIDMap " + Ref(cidToGid) + "\n>>") &&
           // Flags 5: fixed pitch, symbolic.
           WriteObject(descriptor, "<<\n/Type /FontDescriptor\n/FontName /" + name + "\n/Flags 5\n/FontBBox [ 0 0 " +
                                       width +
                                       " 1000 ]\n/ItalicAngle 0\n/Ascent 1000\n/Descent 0\n/CapHeight 1000\n"
                                       "/StemV 80\n/FontFile2 " +
                                       Ref(fontFile) + "\n>>") &&
           WriteDeflatedStream(fontFile, "/Length1 " + QByteArray::number(fontData.size()) + '\n', fontData) &&
           WriteDeflatedStream(toUnicode, {}, layer.ToUnicodeCMap()) &&
           WriteDeflatedStream(cidToGid, {}, layer.CidToGidMap());
}

bool CStreamedPdf::State::WriteTrailer() {
    if (font != 0 && !WriteFont())
        return false;
    QByteArray openAction;
    if (!pages.empty()) {
        const int destination = NewObject();
        if (!WriteObject(destination, "[ " + Ref(pages.back()) + " /XYZ 0 " + QByteArray::number(kDestinationTop) +
                                          " 1 ]"))
            return false;
        openAction = "/OpenAction " + Ref(destination) + '\n';
    }
    if (!BeginObject(kPageTree) || !Append("<<\n/Type /Pages\n/Kids [ "))
        return false;
    for (const int page : pages) {
        if (!Append(Ref(page) + ' '))
            return false;
    }
    if (!Append("]\n/Count " + QByteArray::number(static_cast<qulonglong>(pages.size())) + "\n>>\nendobj\n") ||
        !WriteObject(kInfo, "<<\n/Producer (Tessel)\n>>") ||
        !WriteObject(kCatalog, "<<\n/Type /Catalog\n/Pages " + Ref(kPageTree) + '\n' + openAction + ">>"))
        return false;
    const qint64 xref = position;
    if (!Append("xref\n0 " + QByteArray::number(static_cast<qulonglong>(offsets.size())) + "\n0000000000 65535 f\r\n"))
        return false;
    char entry[24];
    for (std::size_t object = 1; object < offsets.size(); ++object) {
        const int length =
            std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offsets[object]));
        if (!Append(entry, length))
            return false;
    }
    return Append("trailer\n<<\n/Root " + Ref(kCatalog) + "\n/Info " + Ref(kInfo) + "\n/Size " +
                  QByteArray::number(static_cast<qulonglong>(offsets.size())) + "\n>>\nstartxref\n" +
                  QByteArray::number(xref) + "\n%%EOF\n") &&
           Flush();
}

bool CStreamedPdf::State::CommitFile() {
    if (file) {
        if (!file->Commit())
            return Fail(Failure::CannotWrite, file->ErrorString());
        return true;
    }
    // Written in place only now that the whole document stands ready beside it.
    CReplacingFile target(this->target, operations);
    target.SetDirectWriteFallback(true);
    if (!spool->flush() || !spool->seek(0))
        return Fail(Failure::CannotWrite, spool->errorString());
    if (!target.Open())
        return Fail(Failure::CannotWrite, target.ErrorString());
    chunk.resize(kCopyChunk);
    for (qint64 got; (got = spool->read(chunk.data(), kCopyChunk)) != 0;) {
        if (got < 0)
            return Fail(Failure::CannotWrite, spool->errorString());
        if (!target.Write(chunk.constData(), got))
            return Fail(Failure::CannotWrite, target.ErrorString());
    }
    if (!target.Commit())
        return Fail(Failure::CannotWrite, target.ErrorString());
    return true;
}

CStreamedPdf::CStreamedPdf(const QString& target, const CFileOperations* operations)
    : state(std::make_unique<State>()) {
    state->target = target;
    state->operations = operations;
    state->offsets.assign(kInfo + 1, -1);
}

CStreamedPdf::~CStreamedPdf() = default;

int CStreamedPdf::PageCount() const { return static_cast<int>(state->pages.size()); }

CStreamedPdf::Failure CStreamedPdf::LastFailure() const { return state->failure; }

QString CStreamedPdf::FailureDetail() const { return state->detail; }

bool CStreamedPdf::Open() {
    if (state->file || state->spool || state->failure != Failure::None)
        return false;
    auto file = std::make_unique<CReplacingFile>(state->target, state->operations);
    if (file->Open()) {
        state->file = std::move(file);
    } else if (WritableInPlace(state->target, file->ErrorCode())) {
        auto spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tessel-pdf-XXXXXX.pdf"));
        if (!spool->open())
            return state->Fail(Failure::NoSpool, spool->errorString());
        state->spool = std::move(spool);
    } else {
        return state->Fail(Failure::CannotWrite, file->ErrorString());
    }
    // The comment's bytes above 127 tell transfer programs that the file is binary.
    return state->Append("%PDF-1.3\n%\xB7\xBE\xAD\xAA\n");
}

bool CStreamedPdf::AddJpegPage(const QString& jpegPath, const std::vector<RecognizedWord>* words, QSize pixelSize) {
    if (!state->Usable())
        return false;
    QFile jpeg(jpegPath);
    if (!jpeg.open(QIODevice::ReadOnly))
        return state->Fail(Failure::CannotRead, jpeg.errorString());
    // The size is taken once: the image's length is written before its bytes.
    const qint64 size = jpeg.size();
    JpegFrame frame;
    if (!ReadEmbeddableJpegFrame(jpeg, frame) || !jpeg.seek(0))
        return state->Fail(Failure::CannotRead, jpeg.errorString());
    const auto fits = [](int side) { return side >= kMinPageSide && side <= kMaxPageSide; };
    if (!fits(frame.width) || !fits(frame.height))
        return state->Fail(Failure::PageSize, QString());

    const int page = state->NewObject();
    const int contents = state->NewObject();
    const int image = state->NewObject();
    if (!state->WriteImage(image, jpeg, size, frame))
        return false;
    const QByteArray width = QByteArray::number(frame.width), height = QByteArray::number(frame.height);
    // The picture covers the page, one point per pixel; the library's default, no compression.
    if (!state->WriteStream(contents, {}, "q\n" + width + " 0 0 " + height + " 0 0 cm\n/X1 Do\nQ\n"))
        return false;

    // The layer is a content stream of its own after the picture's, so that the picture's
    // stream has every byte it has without the layer.
    int layerStream = 0;
    if (words && !words->empty()) {
        const QSizeF pageSize(frame.width, frame.height);
        const QByteArray content = state->layer.PageContent(*words, pixelSize.isValid() ? QSizeF(pixelSize) : pageSize,
                                                            pageSize, kLayerFontName);
        if (!content.isEmpty()) {
            if (state->font == 0) {
                state->font = state->NewObject();
                for (int i = 1; i < 6; ++i)
                    state->NewObject();
            }
            layerStream = state->NewObject();
            if (!state->WriteDeflatedStream(layerStream, {}, content))
                return false;
        }
    }
    QByteArray dict = "<<\n/Type /Page\n/MediaBox [ 0 0 " + width + ' ' + height + " ]\n/Contents ";
    dict += layerStream ? "[ " + Ref(contents) + ' ' + Ref(layerStream) + " ]" : Ref(contents);
    dict += "\n/Resources <<\n/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n/XObject <<\n/X1 " + Ref(image) +
            "\n>>\n";
    if (layerStream)
        dict += QByteArray("/Font <<\n/") + kLayerFontName + ' ' + Ref(state->font) + "\n>>\n";
    dict += ">>\n/Parent " + Ref(kPageTree) + "\n>>";
    if (!state->WriteObject(page, dict))
        return false;
    state->pages.push_back(page);
    // The page is in the file before the next is made.
    return state->Flush();
}

bool CStreamedPdf::Finish() {
    if (!state->Usable())
        return false;
    const bool ok = state->WriteTrailer() && state->CommitFile();
    state->finished = true;
    return ok;
}
