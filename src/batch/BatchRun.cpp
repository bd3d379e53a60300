#include "batch/BatchRun.h"

#include "base/ReplacingFile.h"
#include "base/TextCodec.h"
#include "batch/BatchTexts.h"
#include "capture/PhotographSteps.h"
#include "capture/PhotoTaker.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/PhotoNaming.h"
#include "document/PictureTypes.h"
#include "document/pdf/PdfExport.h"
#include "document/picture/PictureBuffer.h"
#include "recognition/DocumentLanguages.h"
#include "recognition/PictureFileRecognition.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

namespace {

// The most helpers the engine runs at the same time.
constexpr int kEngineParallelMax = 16;

QString ErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The cores this process may run on (taskset narrows them), at least 1.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// 0, or the system's error number: the one writer every output goes through.
int WriteWhole(const QString& path, const void* data, qint64 size) {
    CReplacingFile file(path);
    if (file.Open() && file.Write(data, size) && file.Commit())
        return 0;
    return file.ErrorCode() ? file.ErrorCode() : EIO;
}

// Where a path would land, to compare with the inputs: links and "..", followed as far as the
// path exists.
QString Identity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

bool IsPictureName(const QString& path) {
    const int type = typeFromExtension(path);
    return type != kTypeNone && type != kTypePdf;
}

struct Item {
    QString input;
    QString shown;
    QString stem;        // the name of its outputs, without extension
    QString workPath;    // the picture the recognition and the PDF read
    bool failed = false; // told already; no further step
    bool recognised = false;
    PictureWords words;
    QString text;
};

// Picture files of a folder, in name order (by character codes, so the same on every
// machine and in every locale); the others are named and left out.
QStringList FolderPictures(const QString& folder, IBatchReporter& reporter, const BatchEnvironment& environment) {
    QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end());
    QStringList pictures;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (IsPictureName(name))
            pictures << path;
        else
            reporter.Note(environment.loadString(BatchTexts::kSkippedInFolder).arg(ShownName(path)));
    }
    return pictures;
}

// The run's pictures in input order; files that cannot take part are told and counted.
std::vector<Item> CollectInputs(const BatchOptions& options, const BatchEnvironment& environment,
                                IBatchReporter& reporter, BatchResult& result) {
    const auto& text = environment.loadString;
    std::vector<Item> items;
    QSet<QString> seen;
    auto fail = [&](const QString& line) {
        reporter.Failure(line);
        ++result.pictures;
        ++result.failed;
    };
    QStringList given = options.inputs;
    if (!options.filesFrom.isEmpty()) {
        QFile list;
        const bool opened = options.filesFrom == u"-" ? list.open(stdin, QIODevice::ReadOnly)
                                                      : (list.setFileName(options.filesFrom), list.open(QIODevice::ReadOnly));
        if (!opened) {
            reporter.Failure(text(BatchTexts::kCannotRead).arg(ShownName(options.filesFrom), list.errorString()));
            result.outputFailed = true;
        }
        while (opened && !list.atEnd()) {
            QString name = QString::fromLocal8Bit(list.readLine());
            while (name.endsWith(u'\n') || name.endsWith(u'\r'))
                name.chop(1);
            if (!name.isEmpty())
                given << name;
        }
    }
    for (const QString& input : given) {
        const QFileInfo info(input);
        QStringList paths;
        if (info.isDir()) {
            paths = FolderPictures(input, reporter, environment);
        } else if (!info.exists()) {
            fail(environment.loadString(BatchTexts::kCannotRead).arg(ShownName(input), ErrorText(ENOENT)));
            continue;
        } else if (!IsPictureName(input)) {
            fail(environment.loadString(BatchTexts::kNotAPicture).arg(ShownName(input)));
            continue;
        } else {
            paths << input;
        }
        for (const QString& path : paths) {
            const QString identity = Identity(path);
            if (seen.contains(identity)) {
                fail(environment.loadString(BatchTexts::kGivenTwice).arg(ShownName(path)));
                continue;
            }
            seen.insert(identity);
            Item item;
            item.input = path;
            item.shown = ShownName(path);
            items.push_back(std::move(item));
            ++result.pictures;
        }
    }
    return items;
}

// The settings of the photograph steps and of the written pictures, from the options or else
// from the capture settings.
struct PictureChoice {
    PhotographStepSettings steps;
    QString format;
    int type = kTypeNone;
    int quality = 90;
    std::optional<int> resolution;
    bool process = true;
};

// Names every picture's outputs as the capture settings would (or, when no pictures are
// written, after the inputs), in input order, so that the names never depend on which picture
// is finished first. A name already given in this run gets "_2", "_3", ... rather than
// replacing the earlier picture's files.
void NameOutputs(std::vector<Item>& items, const BatchOptions& options, const CaptureSettings& settings) {
    BatchOptions::Naming naming = settings.IsNumbered() ? BatchOptions::Naming::Number : BatchOptions::Naming::DateTime;
    // Without pictures of its own, a run's texts are named after the pictures it was given.
    if (options.picturesFolder.isEmpty())
        naming = BatchOptions::Naming::Input;
    if (options.naming)
        naming = *options.naming;
    const QString prefix = options.namePrefix.value_or(settings.fileName);
    int number = options.firstNumber.value_or(settings.initialValue);
    QSet<QString> used;
    for (Item& item : items) {
        QString stem;
        switch (naming) {
        case BatchOptions::Naming::Number:
            stem = prefix + u'_' + CPhotoNaming::NumberSerial(number);
            number = CPhotoNaming::AdvanceCounter(number, settings.increment);
            break;
        case BatchOptions::Naming::DateTime:
            // The picture's own time: a batch runs within seconds, the photographs were taken
            // over minutes or days.
            stem = prefix + u'_' + CPhotoNaming::DateTimeSerial(QFileInfo(item.input).lastModified().toLocalTime());
            break;
        case BatchOptions::Naming::Input:
            stem = QFileInfo(item.input).completeBaseName();
            break;
        }
        if (stem.isEmpty() || stem.startsWith(u'.'))
            stem.prepend(u'_');
        QString unique = stem;
        for (int n = 2; used.contains(unique); ++n)
            unique = stem + u'_' + QString::number(n);
        used.insert(unique);
        item.stem = unique;
    }
}

// One picture through the window's steps, encoded for its file; false with the reason.
struct Produced {
    std::vector<std::uint8_t> bytes;
    QString error;
    bool ok = false;
};

Produced ProducePicture(const QString& path, const PictureChoice& choice, const BatchEnvironment& environment) {
    Produced produced;
    try {
        CPictureBuffer picture;
        if (!picture.Load(path, typeFromExtension(path))) {
            produced.error = environment.loadString(BatchTexts::kCannotRead).arg(ShownName(path), picture.LastError());
            return produced;
        }
        const int frameWidth = picture.Width();
        if (choice.process) {
            ApplyPhotographSteps(picture, choice.steps);
            // As a photograph of a camera frame of this width is stamped.
            const int dpi = CPhotoTaker::ResolutionForWidth(frameWidth);
            picture.SetResolution(dpi, dpi);
        }
        if (choice.resolution)
            picture.SetResolution(*choice.resolution, *choice.resolution);
        if (!picture.Encode(produced.bytes, choice.type, choice.quality)) {
            produced.error = environment.loadString(BatchTexts::kCannotProcess).arg(ShownName(path), picture.LastError());
            return produced;
        }
        produced.ok = true;
    } catch (const std::bad_alloc&) {
        produced = Produced{};
        produced.error = environment.loadString(BatchTexts::kCannotProcess)
                             .arg(ShownName(path), environment.loadString(BatchTexts::kOutOfMemory));
    } catch (const std::exception& fault) {
        // On a worker thread nothing may escape; the picture fails, the others go on.
        produced = Produced{};
        produced.error = environment.loadString(BatchTexts::kCannotProcess).arg(ShownName(path), QString::fromLocal8Bit(fault.what()));
    }
    return produced;
}

bool Interrupted(const BatchEnvironment& environment) {
    return environment.interrupt && environment.interrupt->load() != 0;
}

// Runs produce(i) for i = 0 .. count - 1 on `jobs` threads and hands each result to
// consume(i, result) on this thread, strictly in order. At most two results per thread wait
// to be consumed, so memory stays bounded however long the list. Stops taking up new work once
// `stop` says so; false then.
template <typename Result>
bool RunInOrder(int count, int jobs, const std::function<Result(int)>& produce,
                const std::function<void(int, Result&)>& consume, const std::function<bool()>& stop) {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, Result> ready;
    int next = 0;
    int consumed = 0;
    bool ending = false;
    const int window = 2 * jobs;
    auto work = [&] {
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return ending || next >= count || next < consumed + window; });
                if (ending || next >= count)
                    return;
                index = next++;
            }
            Result result = produce(index);
            std::lock_guard lock(mutex);
            ready.emplace(index, std::move(result));
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const int threadCount = std::max(1, std::min(jobs, count));
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(work);
    bool whole = true;
    for (int i = 0; i < count; ++i) {
        Result result;
        {
            std::unique_lock lock(mutex);
            while (!ready.count(i) && !stop())
                changed.wait_for(lock, std::chrono::milliseconds(100));
            if (!ready.count(i)) {
                whole = false;
                break;
            }
            result = std::move(ready.at(i));
            ready.erase(i);
        }
        consume(i, result);
        std::lock_guard lock(mutex);
        ++consumed;
        changed.notify_all();
        if (stop()) {
            whole = i + 1 == count;
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        ending = true;
        changed.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
    return whole;
}

// 0, or why a folder for the outputs cannot take them.
int PrepareFolder(const QString& folder) {
    if (const int error = CPhotoNaming::CreateFolder(folder))
        return error;
    if (!QFileInfo(folder).isDir())
        return ENOTDIR;
    // Asked with the rights the writes will have.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

QString EngineConfigPath(const BatchEnvironment& environment) {
    return environment.programFolder +
           environment.config->GetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath")) +
           QStringLiteral("Tracer_pc.cfg");
}

} // namespace

QString ShownName(const QString& path) {
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : path) {
        if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

QString EngineConfigText(const QString& configured, int parallel) {
    // Later lines win over earlier ones, so the configured file stays as it is above them.
    QString text = configured;
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text += QStringLiteral("parallel = %1\n").arg(std::clamp(parallel, 1, kEngineParallelMax));
    return text;
}

namespace {

// One run, step by step; each step false when the run ends there.
class CBatchRunner {
public:
    CBatchRunner(const BatchOptions& batchOptions, const BatchEnvironment& batchEnvironment, IBatchReporter& batchReporter)
        : options(batchOptions), environment(batchEnvironment), reporter(batchReporter), config(*environment.config),
          text(environment.loadString), settings(CaptureSettings::Read(config)) {}

    BatchResult Run() {
        if (Prepare() && ProducePictures() && Recognise()) {
            WriteCombinedText();
            WritePdf();
            if (!result.interrupted)
                for (const Item& item : items)
                    if (!item.failed)
                        ++result.completed;
        }
        result.interrupted = result.interrupted || Interrupted(environment);
        return result;
    }

private:
    bool Usage(const QString& error) {
        result.usageError = error;
        return false;
    }

    void FailItem(Item& item, const QString& line) {
        reporter.Failure(line);
        item.failed = true;
        ++result.failed;
    }

    // Every failure that can be found before any picture is worked on: the options against
    // the configuration, the inputs, the names and the folders.
    bool Prepare() {
        choice.process = options.process;
        choice.quality = options.quality;
        choice.resolution = options.resolution;
        choice.format = options.format.value_or(settings.pictureFormat.toLower());
        choice.type = typeFromExtension(QStringLiteral("x.") + choice.format);
        if ((choice.type == kTypeNone || choice.type == kTypePdf) && (WritesPictures() || options.process))
            return Usage(QStringLiteral("the capture settings' picture format \"%1\" is no picture type: give --format")
                             .arg(choice.format));
        const QString pageName =
            options.pageName.value_or(CaptureSettings::EffectivePageName(settings.sizePicture, false));
        const QStringList pages = CaptureSettings::CanonicalPages(config);
        if (options.pageName && !pages.contains(pageName, Qt::CaseInsensitive))
            return Usage(QStringLiteral("\"%1\" is not a paper size of the configuration (%2)")
                             .arg(pageName, pages.join(QStringLiteral(", "))));
        choice.steps.cameraModel = options.cameraModel;
        choice.steps.page = CaptureSettings::PageDimensions(config, pageName);
        choice.steps.imageDirection = options.turn.value_or(settings.imageDirection);
        choice.steps.pageLook = settings.pageLook;
        if (options.recognise && !ChooseLanguages())
            return false;
        jobs = options.jobs > 0 ? options.jobs : UsableCores();

        items = CollectInputs(options, environment, reporter, result);
        if (items.empty()) {
            if (result.pictures == 0)
                reporter.Failure(text(BatchTexts::kNoPictures));
            return false;
        }
        NameOutputs(items, options, settings);

        // A folder that takes no files would fail every picture alike: said once, before any work.
        for (const QString& folder : {options.picturesFolder, options.textFolder}) {
            if (folder.isEmpty())
                continue;
            if (const int error = PrepareFolder(folder)) {
                reporter.Failure(text(BatchTexts::kFolderUnusable).arg(ShownName(folder), ErrorText(error)));
                result.failed += int(items.size());
                return false;
            }
        }

        QSet<QString> inputs;
        for (const Item& item : items)
            inputs.insert(Identity(item.input));
        for (const QString& file : {options.pdfFile, options.textFile})
            if (!file.isEmpty() && inputs.contains(Identity(file)))
                return Usage(QStringLiteral("%1 is one of the pictures and is never overwritten").arg(ShownName(file)));
        for (Item& item : items) {
            for (const QString& output : {WritesPictures() ? PicturePath(options.picturesFolder, item) : QString(),
                                          TextPath(item)}) {
                if (!item.failed && !output.isEmpty() && inputs.contains(Identity(output)))
                    FailItem(item, text(BatchTexts::kWouldReplaceInput).arg(item.shown, ShownName(output)));
            }
        }

        scratch.emplace((environment.temporaryFolder.isEmpty() ? QDir::tempPath() : environment.temporaryFolder) +
                        QStringLiteral("/tessel-batch-XXXXXX"));
        if (!scratch->isValid()) {
            reporter.Failure(text(BatchTexts::kFolderUnusable).arg(ShownName(scratch->path()), scratch->errorString()));
            result.failed += int(items.size());
            return false;
        }
        return true;
    }

    // The documents' languages as the window reads them: those given, by the names the
    // Document Languages dialog takes, else the choice stored from that dialog, leaving out
    // what is no longer installed, as the window does; none: the interface language's list.
    bool ChooseLanguages() {
        const QString data = QDir::cleanPath(environment.programFolder +
                                             config.GetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath")));
        const QStringList installed = DocumentLanguages::Installed(data);
        if (options.languages.isEmpty()) {
            documentLanguages = DocumentLanguages::EngineSetting(
                DocumentLanguages::SplitNames(DocumentLanguages::Stored(config)), installed);
            return true;
        }
        const CLanguageNames names(text(DocumentLanguages::kNamesString));
        QStringList unknown;
        documentLanguages = DocumentLanguages::EngineSetting(options.languages, installed, names, &unknown);
        if (unknown.isEmpty())
            return true;
        QStringList offered;
        for (const QString& code : installed)
            offered << QStringLiteral("%1 (%2)").arg(code, names.Name(code));
        return Usage(QStringLiteral("the language \"%1\" is not installed in %2 (installed: %3)")
                         .arg(unknown.first(), data, offered.isEmpty() ? QStringLiteral("none") : offered.join(QStringLiteral(", "))));
    }

    bool WritesPictures() const { return !options.picturesFolder.isEmpty(); }
    QString PicturePath(const QString& folder, const Item& item) const {
        return folder + u'/' + item.stem + u'.' + choice.format;
    }
    QString TextPath(const Item& item) const {
        return options.textFolder.isEmpty() ? QString() : options.textFolder + u'/' + item.stem + QStringLiteral(".txt");
    }

    // The photograph steps, `jobs` pictures at a time, each written as soon as it and every
    // picture before it are done. Without steps and without pictures to keep, the inputs are
    // read as they are.
    bool ProducePictures() {
        if (!options.process && !WritesPictures()) {
            for (int i = 0; i < int(items.size()); ++i) {
                Item& item = items[std::size_t(i)];
                if (item.failed)
                    continue;
                item.workPath = item.input;
                readable.push_back(i);
            }
            return true;
        }
        std::vector<int> pending; // the items still in the run
        for (int i = 0; i < int(items.size()); ++i)
            if (!items[std::size_t(i)].failed)
                pending.push_back(i);
        const QString folder = WritesPictures() ? options.picturesFolder : scratch->path();
        reporter.Phase(text(BatchTexts::kPhasePictures), int(pending.size()));
        int done = 0;
        const bool whole = RunInOrder<Produced>(
            int(pending.size()), jobs,
            [&](int n) { return ProducePicture(items[std::size_t(pending[std::size_t(n)])].input, choice, environment); },
            [&](int n, Produced& produced) {
                Item& item = items[std::size_t(pending[std::size_t(n)])];
                const QString path = PicturePath(folder, item);
                if (!produced.ok)
                    FailItem(item, produced.error);
                else if (const int error = WriteWhole(path, produced.bytes.data(), qint64(produced.bytes.size())))
                    FailItem(item, text(BatchTexts::kCannotWrite).arg(item.shown, ShownName(path), ErrorText(error)));
                else
                    item.workPath = path;
                reporter.Step(++done, item.shown);
            },
            [this] { return Interrupted(environment); });
        reporter.PhaseEnd();
        if (!whole || Interrupted(environment)) {
            result.interrupted = true;
            return false;
        }
        for (int i = 0; i < int(items.size()); ++i)
            if (!items[std::size_t(i)].failed && !items[std::size_t(i)].workPath.isEmpty())
                readable.push_back(i);
        return true;
    }

    // The recognition, by as many helpers as jobs; the texts are written in input order, each
    // as soon as every one before it is read.
    bool Recognise() {
        if (!options.recognise || readable.empty())
            return true;
        CRecognitionSession session(config, environment.programFolder, environment.engine);
        session.SetUiLanguage(environment.languageCode);
        session.SetDocumentLanguages(documentLanguages);
        QFile configured(EngineConfigPath(environment));
        if (configured.open(QIODevice::ReadOnly)) {
            const QString own = scratch->filePath(QStringLiteral("Tracer_pc.cfg"));
            const QByteArray bytes =
                EngineConfigText(QString::fromUtf8(configured.readAll()), jobs).toUtf8();
            if (WriteWhole(own, bytes.constData(), bytes.size()) == 0)
                session.SetEngineConfigFile(own);
        }
        QStringList paths;
        for (int i : readable)
            paths << items[std::size_t(i)].workPath;
        const QString failureText = text(RecognitionTexts::kFailureStringId);
        std::map<int, PictureFileRecognition::Result> finished;
        int written = 0;
        reporter.Phase(text(BatchTexts::kPhaseRecognition), int(paths.size()));
        PictureFileRecognition::FileQueueCalls calls;
        calls.done = [&](int index, PictureFileRecognition::Result read) {
            finished[index] = std::move(read);
            for (auto next = finished.find(written); next != finished.end(); next = finished.find(written)) {
                Item& item = items[std::size_t(readable[std::size_t(written)])];
                Store(item, next->second, failureText);
                finished.erase(next);
                reporter.Step(++written, item.shown);
            }
        };
        calls.cancelled = [this] { return Interrupted(environment); };
        QString fault;
        const bool ran = PictureFileRecognition::RecognizeFileQueue(
            session, paths, options.mode, PictureFileRecognition::CodeModeForLanguage(environment.languageIndex),
            failureText, calls, fault);
        reporter.PhaseEnd();
        if (Interrupted(environment)) {
            result.interrupted = true;
            return false;
        }
        // A fault in this process, or pictures given up: each still told.
        for (std::size_t n = std::size_t(written); n < readable.size(); ++n) {
            Item& item = items[std::size_t(readable[n])];
            if (!item.failed && !item.recognised)
                FailItem(item, text(BatchTexts::kNotRecognised).arg(item.shown, ran ? failureText : ShownName(fault)));
        }
        return true;
    }

    // One picture's recognition: kept for the PDF and the combined text, written as its text.
    void Store(Item& item, PictureFileRecognition::Result& read, const QString& failureText) {
        if (!read.recognised) {
            FailItem(item, text(BatchTexts::kNotRecognised)
                               .arg(item.shown, read.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                                    .join(QStringLiteral(" - "))));
            return;
        }
        item.recognised = true;
        // A page without text reads as the empty text, not as the failure text the window
        // shows in its place.
        item.text = read.words.words.empty() && read.text == failureText ? QString() : read.text;
        item.words = std::move(read.words);
        const QString path = TextPath(item);
        if (path.isEmpty())
            return;
        const QByteArray bytes = ToAnsi(item.text);
        if (const int error = WriteWhole(path, bytes.constData(), bytes.size()))
            FailItem(item, text(BatchTexts::kCannotWrite).arg(item.shown, ShownName(path), ErrorText(error)));
    }

    // Pages apart by a form feed, as text extracted from a PDF is, so that page n of the text
    // is page n of the PDF.
    void WriteCombinedText() {
        if (options.textFile.isEmpty() || !options.recognise)
            return;
        QStringList pages;
        for (int i : readable)
            pages << items[std::size_t(i)].text;
        const QByteArray bytes = ToAnsi(pages.join(u'\f'));
        if (const int error = WriteWhole(options.textFile, bytes.constData(), bytes.size())) {
            reporter.Failure(text(BatchTexts::kFileNotWritten).arg(ShownName(options.textFile), ErrorText(error)));
            result.outputFailed = true;
        }
    }

    void WritePdf() {
        if (options.pdfFile.isEmpty())
            return;
        QStringList paths;
        std::vector<PictureWords> layers;
        for (int i : readable) {
            paths << items[std::size_t(i)].workPath;
            layers.push_back(options.textLayer ? items[std::size_t(i)].words : PictureWords{});
        }
        reporter.Phase(text(BatchTexts::kPhasePdf), int(paths.size()));
        PdfExportSteps steps;
        steps.page = [&](int number, int) {
            if (number > 1)
                reporter.Step(number - 1, items[std::size_t(readable[std::size_t(number - 2)])].shown);
        };
        steps.cancelled = [this] { return Interrupted(environment); };
        PdfExportError error;
        const bool exported = ExportPicturesToPdf(paths, options.pdfFile, &error, &layers, &steps);
        if (exported && !paths.isEmpty())
            reporter.Step(int(paths.size()), items[std::size_t(readable.back())].shown);
        reporter.PhaseEnd();
        if (!exported && error.failure == PdfExportFailure::Cancelled) {
            result.interrupted = true;
        } else if (!exported) {
            reporter.Failure(text(BatchTexts::kPdfFailed)
                                 .arg(ShownName(options.pdfFile), PdfExportMessage(error, text).replace(u'\n', u' ')));
            result.outputFailed = true;
        }
    }

    const BatchOptions& options;
    const BatchEnvironment& environment;
    IBatchReporter& reporter;
    const CConfigFile& config;
    const std::function<QString(int)>& text;
    const CaptureSettings settings;

    BatchResult result;
    PictureChoice choice;
    int jobs = 1;
    QString documentLanguages; // engine setting ("deu+eng"); empty: the interface language's
    std::vector<Item> items;
    std::vector<int> readable; // the items with a picture to read, in input order
    std::optional<QTemporaryDir> scratch; // the run's own files, gone with it
};

} // namespace

BatchResult RunBatch(const BatchOptions& options, const BatchEnvironment& environment, IBatchReporter& reporter) {
    return CBatchRunner(options, environment, reporter).Run();
}
