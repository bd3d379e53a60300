#include "Engine.h"

#include "CodePage.h"
#include "LanguageData.h"
#include "MachineLimits.h"
#include "ResultList.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <thread>

namespace glyphrec {

namespace {

constexpr int kMinSide = 3; // the recogniser cannot scale anything smaller
// Stride of the caller's error array: the text of image i starts at byte i * 512.
constexpr int kBatchErrorSize = 512;
constexpr const char* kConfigName = "Tracer_pc.cfg";

std::string UiLanguageFromEnvironment()
{
    // The first variable with a non-empty first entry decides. LANGUAGE may list several languages
    // separated by ':', so "de:en" counts as "de", while ":en" falls through to the next variable.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            const std::string first = std::string(value).substr(0, std::string(value).find(':'));
            if (!first.empty())
                return UiLanguageFromLocale(first);
        }
    }
    return "en";
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A configuration folder given without its closing '/' runs into the file name
// ("…/ocrTracer_pc.cfg"); the file beside it is what was meant.
std::string ResolveConfigPath(const std::string& path)
{
    if (IsFile(path))
        return path;
    const size_t nameLength = std::strlen(kConfigName);
    // The size is compared first so that the character before the name can be looked at.
    // "/opt/ocrTracer_pc.cfg" is tried as "/opt/ocr/Tracer_pc.cfg".
    if (path.size() > nameLength && path.compare(path.size() - nameLength, nameLength, kConfigName) == 0 &&
        path[path.size() - nameLength - 1] != '/') {
        const std::string fixed = path.substr(0, path.size() - nameLength) + "/" + kConfigName;
        if (IsFile(fixed))
            return fixed;
    }
    return path;
}

// Boxes found in the region handed over, moved to the caller's image.
std::vector<RecognizedWord> MovedWords(std::vector<RecognizedWord> words, int offsetX, int offsetY)
{
    for (RecognizedWord& word : words) {
        word.left += offsetX;
        word.right += offsetX;
        word.top += offsetY;
        word.bottom += offsetY;
        word.baseX0 += float(offsetX);
        word.baseX1 += float(offsetX);
        word.baseY0 += float(offsetY);
        word.baseY1 += float(offsetY);
    }
    return words;
}

// Cuts at a byte count without regard to characters, so a text that must not end in half a
// character has to be shortened beforehand, as RecognizeLines does. A bufferSize of 4 holds 3
// bytes and the NUL.
void CopyText(const std::string& text, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

struct CEngine::PreparedImage {
    RecognizeRequest request; // without its pixels, which only `encoded` holds
    std::vector<uint8_t> encoded; // the request as it goes over the wire, rows last
    int offsetX = 0;
    int offsetY = 0;
};

CEngine::~CEngine()
{
    ReturnWorker();
}

void CEngine::ReturnWorker()
{
    CWorkerPool::Instance().Release(std::move(worker));
    worker.reset();
}

// Returns false in every case so that callers can record an error and leave in one statement. The
// message is taken by value, which lets a caller pass lastMessage itself.
bool CEngine::Fail(int code, std::string message)
{
    lastCode = code;
    lastMessage = std::move(message);
    return false;
}

CFrameChannel::Clock::time_point CEngine::Deadline(uint32_t width, uint32_t height) const
{
    return CFrameChannel::Clock::now() + config.PictureTimeout(int(width), int(height));
}

bool CEngine::Start(const char* dataPathArg, const char* configPathArg, int modeArg)
{
    started = false;
    utf8Text = false;
    if (!dataPathArg || !configPathArg)
        return Fail(GR_ERR_ARGUMENT, "No data folder or configuration file was given.");
    if (modeArg != 1 && modeArg != 2)
        return Fail(GR_ERR_ARGUMENT,
                    "Unknown recognition mode " + std::to_string(modeArg) + " (1 or 2 expected).");
    mode = modeArg;
    std::string error;
    config = EngineConfig{};
    if (!LoadEngineConfig(ResolveConfigPath(configPathArg), config, error))
        return Fail(GR_ERR_CONFIG, error);
    dataPath = dataPathArg;
    while (dataPath.size() > 1 && dataPath.back() == '/')
        dataPath.pop_back();
    if (!CheckDataFolder(dataPath, error))
        return Fail(GR_ERR_DATA, error);
    uiLanguage = DefaultUiLanguage();
    documentLanguages.clear();
    int code = GR_OK;
    if (!EnsureWorker(worker, code, error))
        return Fail(code, error);
    ReturnWorker(); // ready in the pool for the first recognition
    started = true;
    lastCode = GR_OK;
    lastMessage.clear();
    return true;
}

bool CEngine::SetUILanguage(const char* code)
{
    if (!code || !*code || std::strlen(code) > 16 ||
        !std::all_of(code, code + std::strlen(code),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return Fail(GR_ERR_ARGUMENT, "Invalid user-interface language code.");
    if (!config.KnowsUiLanguage(code)) {
        // A language module newer than the configuration: read what the configuration says
        // to assume, and let the caller tell someone why the documents may read badly.
        uiLanguage = DefaultUiLanguage();
        return Fail(GR_ERR_ARGUMENT, std::string("The engine configuration names no languages for the "
                                                 "user-interface language \"") +
                                         code + "\"; reading the default languages " +
                                         Languages() + " instead.");
    }
    uiLanguage = code;
    return true;
}

bool CEngine::SetLanguages(const char* languages)
{
    if (!languages)
        return Fail(GR_ERR_ARGUMENT, "No languages were given.");
    const std::string list = languages;
    if (!list.empty() && (list.size() > 256 || !IsLanguageList(list) ||
                          ("+" + list + "+").find("+ui+") != std::string::npos))
        return Fail(GR_ERR_ARGUMENT, "\"" + list + "\" is not a list of language names joined by '+'.");
    documentLanguages = list;
    return true;
}

std::string CEngine::DocumentLanguages() const
{
    return documentLanguages.empty() ? config.UiLanguages(uiLanguage) : documentLanguages;
}

std::string CEngine::Languages() const { return config.LanguagesWith(mode, DocumentLanguages()); }

std::string CEngine::DefaultUiLanguage() const
{
    return config.uiLanguage.empty() ? UiLanguageFromEnvironment() : config.uiLanguage;
}

bool CEngine::SetTextEncoding(int encoding)
{
    if (encoding != GR_TEXT_CODEPAGE && encoding != GR_TEXT_UTF8)
        return Fail(GR_ERR_ARGUMENT, "Unknown text encoding " + std::to_string(encoding) + ".");
    // Consulted when result nodes are built, so lists already handed out keep their encoding.
    utf8Text = encoding == GR_TEXT_UTF8;
    return true;
}

// Gives slot a usable worker, keeping the present one where possible. It takes the slot as a
// parameter so that a batch can fill its borrowed ones too; code is set only on failure.
bool CEngine::EnsureWorker(std::unique_ptr<CWorkerProcess>& slot, int& code, std::string& message)
{
    if (slot && slot->Usable())
        return true;
    slot.reset();
    slot = CWorkerPool::Instance().Acquire(message);
    if (!slot) {
        code = GR_ERR_WORKER_START;
        return false;
    }
    return true;
}

bool CEngine::LoadSettings(RecognizeRequest& request, std::string& message) const
{
    const std::string languages = Languages();
    if (!CheckLanguageFiles(dataPath, languages, message))
        return false;
    request.dataPath = dataPath;
    request.languages = languages;
    request.variables = config.variables;
    request.variables.emplace_back("debug_file", "/dev/null");
    return true;
}

bool CEngine::Prepare(const GR_Image* image, int pageSegMode, uint32_t flags,
                      PreparedImage& prepared, int& code, std::string& message) const
{
    code = GR_ERR_IMAGE;
    if (!image) {
        code = GR_ERR_ARGUMENT;
        message = "No picture was given.";
        return false;
    }
    const int width = image->width, height = image->height;
    if (width <= 0 || height <= 0 || !image->rows) {
        message = "The picture is empty.";
        return false;
    }
    const int left = image->left, right = image->right, top = image->top, bottom = image->bottom;
    if (left < 0 || top < 0 || left > right || top > bottom || right >= width || bottom >= height) {
        message = "The region to read (" + std::to_string(left) + "," + std::to_string(top) +
                  ")-(" + std::to_string(right) + "," + std::to_string(bottom) +
                  ") does not lie inside the " + std::to_string(width) + " x " +
                  std::to_string(height) + " picture.";
        return false;
    }
    const int regionWidth = right - left + 1, regionHeight = bottom - top + 1;
    if (regionWidth < kMinSide || regionHeight < kMinSide) {
        message = "The picture is too small to hold text (" + std::to_string(regionWidth) +
                  " x " + std::to_string(regionHeight) + " pixels).";
        return false;
    }
    RecognizeRequest& request = prepared.request;
    if (!LoadSettings(request, message)) {
        code = GR_ERR_DATA;
        return false;
    }
    request.pageSegMode = static_cast<uint32_t>(pageSegMode);
    request.flags = flags;
    request.resolution = static_cast<uint32_t>(config.resolution);
    request.width = static_cast<uint32_t>(regionWidth);
    request.height = static_cast<uint32_t>(regionHeight);
    // The rows go straight into the message, whose encoding ends with them: a picture is
    // copied once on its way to the socket, not once more for every step.
    std::vector<uint8_t>& encoded = prepared.encoded;
    try {
        encoded = Encode(request);
        encoded.reserve(encoded.size() + size_t(regionWidth) * size_t(regionHeight));
    } catch (const std::bad_alloc&) {
        encoded = {};
        code = GR_ERR_MEMORY;
        message = "Not enough memory to hand the picture to the recogniser.";
        return false;
    }
    const int maxValue = image->maxValue;
    const bool rescale = maxValue > 0 && maxValue != 255;
    for (int y = 0; y < regionHeight; ++y) {
        const unsigned char* row = image->rows[top + y];
        if (!row) {
            encoded = {};
            message = "Row " + std::to_string(top + y) + " of the picture is missing.";
            return false;
        }
        if (!rescale) {
            encoded.insert(encoded.end(), row + left, row + left + regionWidth);
            continue;
        }
        for (int x = 0; x < regionWidth; ++x)
            encoded.push_back(static_cast<uint8_t>(std::min(255, row[left + x] * 255 / maxValue)));
    }
    prepared.offsetX = left;
    prepared.offsetY = top;
    return true;
}

bool CEngine::Recognize(const GR_Image* image, int pageSegMode, uint32_t flags,
                        GR_ResultNode** list)
{
    lastWords.assign(1, {});
    if (!list)
        return Fail(GR_ERR_ARGUMENT, "No place for the result was given.");
    *list = nullptr;
    if (!started)
        return false; // the failed start's error stays the one to report
    PreparedImage prepared;
    int code = GR_OK;
    std::string message;
    if (!Prepare(image, pageSegMode, flags, prepared, code, message) ||
        !EnsureWorker(worker, code, message))
        return Fail(code, message);
    std::vector<RecognizedLine> lines;
    std::vector<RecognizedWord> words;
    const auto deadline = Deadline(prepared.request.width, prepared.request.height);
    const bool answered = worker->Recognize(prepared.encoded, deadline, lines, words, code, message);
    ReturnWorker(); // a broken one is stopped there
    if (!answered)
        return Fail(code, message);
    bool ok = false;
    *list = BuildResultList(lines, prepared.offsetX, prepared.offsetY, utf8Text, ok);
    if (!ok)
        return Fail(GR_ERR_CODEPAGE, "The recognised text could not be converted.");
    lastWords[0] = MovedWords(std::move(words), prepared.offsetX, prepared.offsetY);
    lastCode = GR_OK;
    lastMessage.clear();
    return true;
}

bool CEngine::RecognizeLines(const GR_Image* image, GR_ResultNode** list, char* buffer,
                             int bufferSize)
{
    if (buffer && bufferSize > 0)
        buffer[0] = '\0';
    uint32_t flags = removeUnderline ? uint32_t{kFlagRemoveUnderlines} : 0u;
    flags |= kFlagEnlargeSmallPrint;
    if (rotate)
        flags |= kFlagDetectOrientation;
    const int pageSegMode = multiLine ? 6 : 7; // a block of lines, or a single line
    if (!Recognize(image, pageSegMode, flags, list))
        return false;
    if (buffer && bufferSize > 0) {
        const std::string joined = JoinedText(*list);
        const size_t room = size_t(bufferSize - 1);
        const std::string text = utf8Text ? TruncateUtf8(joined, room) : TruncateGb18030(joined, room);
        CopyText(text, buffer, bufferSize);
    }
    return true;
}

bool CEngine::RecognizeImage(const GR_Image* image, GR_ResultNode** list)
{
    const uint32_t flags = WholePictureFlags();
    return Recognize(image, WholePicturePageSegMode(), flags, list);
}

int CEngine::WholePicturePageSegMode() const
{
    return config.PageSegModeFor(mode, Languages());
}

uint32_t CEngine::WholePictureFlags() const
{
    uint32_t flags = rotate ? uint32_t{kFlagDetectOrientation} : 0u;
    // Whole pictures may be photographs opened from disk; areas are chosen by the user.
    if (config.modeStraighten[mode - 1])
        flags |= kFlagStraightenPage;
    // The automatic layout splits some scripts (Korean above all) into fragments; one block
    // then reads them whole.
    if (WholePicturePageSegMode() == 3)
        flags |= kFlagRetryAsBlock;
    // The automatic layout finds the rules of tables and frames itself and keeps them out of
    // the text; other layouts read them as rows of letters.
    else
        flags |= kFlagRemoveRules;
    return flags | kFlagEnlargeSmallPrint;
}

int CEngine::Parallelism() const
{
    if (!started)
        return 1;
    const std::uint64_t perHelper = std::uint64_t(config.helperMemoryMB) << 20;
    MachineLimits limits = ReadMachineLimits("/", AffinityCores());
    // The helpers idle in the pool already hold their memory, and this batch takes them first.
    const std::uint64_t idle = std::uint64_t(CWorkerPool::Instance().IdleCount()) * perHelper;
    limits.availableBytes = limits.availableBytes > UINT64_MAX - idle ? UINT64_MAX : limits.availableBytes + idle;
    return HelpersAtOnce(config.parallel, limits, perHelper, kMaxParallel);
}

int CEngine::RecognizeBatch(GR_Image* const* images, int count, GR_ResultNode** lists, int* ok,
                            char* errors, int* codes)
{
    lastWords.clear();
    if (!images || !lists || !ok || count < 0) {
        Fail(GR_ERR_ARGUMENT, "Invalid batch.");
        return 0;
    }
    lastWords.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        lists[i] = nullptr;
        ok[i] = 0;
        if (codes)
            codes[i] = GR_OK;
        if (errors)
            errors[size_t(i) * kBatchErrorSize] = '\0';
    }
    Queue queue;
    queue.count = count;
    queue.image = [&](int index) -> const GR_Image* {
        if (!images[index]) {
            Fail(GR_ERR_ARGUMENT, "No picture was given.");
            if (codes)
                codes[index] = GR_ERR_ARGUMENT;
            if (errors)
                CopyText(lastMessage, errors + size_t(index) * kBatchErrorSize, kBatchErrorSize);
        }
        return images[index];
    };
    queue.done = [&](int index, GR_ResultNode* list, int code, const std::string& message,
                     std::vector<RecognizedWord>& words) {
        lists[index] = list;
        ok[index] = code == GR_OK ? 1 : 0;
        if (codes)
            codes[index] = code;
        if (errors && code != GR_OK)
            CopyText(message, errors + size_t(index) * kBatchErrorSize, kBatchErrorSize);
        lastWords[size_t(index)] = std::move(words);
    };
    return RunQueue(queue);
}

int CEngine::RecognizeQueue(const Queue& queue)
{
    lastWords.clear();
    if (queue.count < 0 || !queue.image || !queue.done) {
        Fail(GR_ERR_ARGUMENT, "Invalid batch.");
        return 0;
    }
    return RunQueue(queue);
}

int CEngine::RunQueue(const Queue& queue)
{
    const int count = queue.count;
    int recognised = 0;
    std::vector<RecognizedWord> noWords;
    auto fail = [&](int index, int code, const std::string& message) {
        Fail(code, message);
        noWords.clear();
        queue.done(index, nullptr, code, message, noWords);
    };
    if (!started) {
        // The failed start's error stays the one to report.
        const int code = lastCode;
        const std::string message = lastMessage;
        for (int i = 0; i < count; ++i)
            if (queue.image(i))
                fail(i, code, message);
        return 0;
    }

    // Each slot is one helper process with at most one picture in flight; the first is the
    // engine's own, the others are borrowed from the pool for this batch. A slot that is
    // free takes the next picture, so a slow picture holds up only its own helper.
    struct Slot {
        std::unique_ptr<CWorkerProcess>* worker;
        int index = -1;
        int offsetX = 0, offsetY = 0;
        CFrameChannel::Clock::time_point deadline{};
    };
    const int slotCount = std::max(1, std::min(Parallelism(), count));
    std::vector<std::unique_ptr<CWorkerProcess>> borrowed(size_t(slotCount - 1));
    std::vector<Slot> slots{Slot{&worker, -1, 0, 0, {}}};
    for (auto& extra : borrowed)
        slots.push_back(Slot{&extra, -1, 0, 0, {}});
    // However this ends, helpers still reading are stopped and the others go back to the
    // pool.
    struct GiveBack {
        CEngine& engine;
        std::vector<Slot>& slots;
        std::vector<std::unique_ptr<CWorkerProcess>>& borrowed;
        ~GiveBack()
        {
            for (Slot& slot : slots)
                if (slot.index >= 0)
                    slot.worker->reset();
            engine.ReturnWorker();
            for (auto& extra : borrowed)
                CWorkerPool::Instance().Release(std::move(extra));
        }
    } giveBack{*this, slots, borrowed};

    // Every helper of the batch is started now and loads its language data while the first
    // pictures are still being decoded and handed over; a helper started for a picture would
    // begin loading only once that picture had arrived. A helper that cannot be started or
    // told is dealt with when it is given its first picture, as before.
    if (count > 0) {
        RecognizeRequest settings;
        std::string ignored;
        if (LoadSettings(settings, ignored)) {
            constexpr std::chrono::seconds kPreloadSend(5);
            const auto deadline = CFrameChannel::Clock::now() + kPreloadSend;
            for (Slot& slot : slots) {
                int code = GR_OK;
                if (EnsureWorker(*slot.worker, code, ignored) && !(*slot.worker)->Preload(settings, deadline))
                    slot.worker->reset();
            }
        }
    }

    const uint32_t flags = WholePictureFlags();
    const int pageSegMode = WholePicturePageSegMode();
    int next = 0;
    // Hands the slot the next picture there is; false when none is left.
    auto feed = [&](Slot& slot) {
        while (next < count) {
            const int index = next++;
            const GR_Image* image = queue.image(index);
            if (!image)
                continue; // the caller has none for this index
            PreparedImage prepared;
            int code = GR_OK;
            std::string message;
            if (!Prepare(image, pageSegMode, flags, prepared, code, message) ||
                !EnsureWorker(*slot.worker, code, message)) {
                fail(index, code, message);
                continue;
            }
            slot.deadline = Deadline(prepared.request.width, prepared.request.height);
            (*slot.worker)->Begin(std::move(prepared.encoded));
            slot.index = index;
            slot.offsetX = prepared.offsetX;
            slot.offsetY = prepared.offsetY;
            return true;
        }
        return false;
    };
    // How often a caller that may cancel is asked.
    constexpr std::chrono::milliseconds kCancelPoll(100);
    for (;;) {
        const bool cancelled = queue.cancelled && queue.cancelled();
        if (cancelled) {
            for (Slot& slot : slots) {
                if (slot.index < 0)
                    continue;
                slot.worker->reset(); // stopped wherever it was
                const int index = slot.index;
                slot.index = -1;
                fail(index, GR_ERR_CANCELLED, "The recognition was cancelled before this picture was read.");
            }
            break;
        }
        // One free slot at a time: taking a picture up (the caller decodes it) takes a while,
        // and a picture that finished meanwhile is reported, and its helper fed, before the
        // next one is taken up.
        bool moreToFeed = false;
        for (Slot& slot : slots)
            if (slot.index < 0 && next < count) {
                feed(slot);
                moreToFeed = next < count && std::any_of(slots.begin(), slots.end(),
                                                          [](const Slot& other) { return other.index < 0; });
                break;
            }
        std::vector<pollfd> fds;
        std::vector<Slot*> busy;
        auto earliest = CFrameChannel::Clock::time_point::max();
        for (Slot& slot : slots)
            if (slot.index >= 0) {
                fds.push_back(pollfd{(*slot.worker)->SocketFd(), (*slot.worker)->Events(), 0});
                busy.push_back(&slot);
                earliest = std::min(earliest, slot.deadline);
            }
        if (busy.empty()) {
            if (next < count)
                continue; // every picture taken up so far failed before it reached a helper
            break;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(earliest - CFrameChannel::Clock::now());
        if (queue.cancelled)
            wait = std::min(wait, kCancelPoll);
        if (moreToFeed)
            wait = std::chrono::milliseconds(0);
        const int rc = poll(fds.data(), fds.size(), int(std::clamp<long long>(wait.count(), 0, 60000)));
        if (rc < 0 && errno != EINTR)
            for (pollfd& p : fds)
                p.revents = POLLERR; // let the reads below report what is wrong
        for (size_t k = 0; k < busy.size(); ++k) {
            Slot& slot = *busy[k];
            std::vector<RecognizedLine> lines;
            std::vector<RecognizedWord> words;
            int code = GR_OK;
            std::string message;
            bool answered = false;
            CWorkerProcess::Pumped pumped = CWorkerProcess::Pumped::Pending;
            if (fds[k].revents)
                pumped = (*slot.worker)->Pump(answered, lines, words, code, message);
            if (pumped == CWorkerProcess::Pumped::Pending) {
                if (CFrameChannel::Clock::now() < slot.deadline)
                    continue;
                (*slot.worker)->TimedOut(code, message);
                pumped = CWorkerProcess::Pumped::Failed;
            }
            const int index = slot.index;
            slot.index = -1;
            if (pumped == CWorkerProcess::Pumped::Failed) {
                slot.worker->reset();
                fail(index, code, message);
                continue;
            }
            if (!answered) {
                fail(index, code, message); // the recogniser's own failure; the helper is fine
                continue;
            }
            bool built = false;
            GR_ResultNode* list = BuildResultList(lines, slot.offsetX, slot.offsetY, utf8Text, built);
            if (!built) {
                fail(index, GR_ERR_CODEPAGE, "The recognised text could not be converted.");
                continue;
            }
            std::vector<RecognizedWord> moved = MovedWords(std::move(words), slot.offsetX, slot.offsetY);
            ++recognised;
            queue.done(index, list, GR_OK, std::string(), moved);
        }
    }
    if (recognised == count) {
        lastCode = GR_OK;
        lastMessage.clear();
    }
    return recognised;
}

const std::vector<RecognizedWord>* CEngine::Words(int imageIndex) const
{
    // The pointer returned below holds only until the next recognition, which replaces lastWords.
    if (imageIndex < 0 || size_t(imageIndex) >= lastWords.size())
        return nullptr;
    return &lastWords[size_t(imageIndex)];
}

int CEngine::LastError(char* buffer, int bufferSize) const
{
    // Without an error the buffer is left untouched, so the returned code has to be looked at
    // first.
    if (lastCode != GR_OK) {
        std::string text = lastMessage;
        // rfind from position 0 matches only at the beginning, so a message that already opens
        // with "The engine" gets no second introduction.
        if (!started && text.rfind("The engine", 0) != 0)
            text = "The engine did not start: " + text;
        CopyText(text, buffer, bufferSize);
    }
    return lastCode;
}

} // namespace glyphrec
