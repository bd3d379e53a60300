#pragma once

#include "../glyphrec.h"
#include "EngineConfig.h"
#include "WorkerProcess.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphrec {

// One started engine: its configuration, the settings of the next line recognition, the last
// error, and the helper process it has borrowed from the pool.
class CEngine {
public:
    CEngine() = default;
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Always leaves the engine in a state whose last error explains a failure.
    bool Start(const char* dataPath, const char* configPath, int mode);
    bool SetUILanguage(const char* code);
    // The documents' own languages ("deu+eng"), read where the mode's list says "ui"; empty:
    // those of the user-interface language.
    bool SetLanguages(const char* languages);
    // What "ui" stands for now.
    std::string DocumentLanguages() const;
    bool Started() const { return started; }
    bool SetTextEncoding(int encoding);
    bool Utf8Text() const { return utf8Text; }

    void SetMultiLine(bool enable) { multiLine = enable; }
    void SetRotate(bool enable) { rotate = enable; }
    void SetImageType(int type) { imageType = type; }
    void SetRemoveUnderline(bool enable) { removeUnderline = enable; }

    bool RecognizeLines(const GR_Image* image, GR_ResultNode** list, char* buffer, int bufferSize);
    bool RecognizeImage(const GR_Image* image, GR_ResultNode** list);
    int RecognizeBatch(GR_Image* const* images, int count, GR_ResultNode** lists, int* ok,
                       char* errors, int* codes);
    // A batch whose images are asked for one at a time, each when a helper is free; see
    // GR_ImageQueue. `done` receives the list (the caller's), GR_OK or the error, and the
    // words in the caller's picture coordinates.
    struct Queue {
        int count = 0;
        std::function<const GR_Image*(int index)> image;
        std::function<void(int index, GR_ResultNode* list, int code, const std::string& message,
                           std::vector<RecognizedWord>& words)>
            done;
        std::function<bool()> cancelled; // may be empty
    };
    int RecognizeQueue(const Queue& queue);
    // Pictures of a batch recognised at the same time.
    int Parallelism() const;

    int LastError(char* buffer, int bufferSize) const;

    // The words of picture imageIndex of the last recognition (0 for a single one), in the
    // caller's picture coordinates; null when there is no such picture.
    const std::vector<RecognizedWord>* Words(int imageIndex) const;

private:
    struct PreparedImage;
    // The data folder, languages and variables every request carries; false (the message
    // saying why) when a language file is missing.
    bool LoadSettings(RecognizeRequest& request, std::string& message) const;
    bool Prepare(const GR_Image* image, int pageSegMode, uint32_t flags, PreparedImage& prepared,
                 int& code, std::string& message) const;
    bool EnsureWorker(std::unique_ptr<CWorkerProcess>& slot, int& code, std::string& message);
    bool Recognize(const GR_Image* image, int pageSegMode, uint32_t flags, GR_ResultNode** list);
    int RunQueue(const Queue& queue);
    // Between recognitions the engine's helper waits in the pool, which notices at once when
    // an idle helper dies.
    void ReturnWorker();
    bool Fail(int code, std::string message);
    // The layout and the request flags of whole-picture recognition in the current mode and
    // languages.
    int WholePicturePageSegMode() const;
    uint32_t WholePictureFlags() const;
    // The languages read in the current mode.
    std::string Languages() const;
    // The configured user-interface language to assume, else the desktop's.
    std::string DefaultUiLanguage() const;
    // When the helper must have answered about a picture of this size, sent now.
    CFrameChannel::Clock::time_point Deadline(uint32_t width, uint32_t height) const;

    bool started = false;
    EngineConfig config;
    std::string dataPath;
    int mode = 1;
    std::string uiLanguage;
    std::string documentLanguages; // chosen by the caller; empty: by uiLanguage
    bool multiLine = true;
    bool rotate = false;
    bool removeUnderline = false;
    int imageType = 0;
    bool utf8Text = false;
    std::unique_ptr<CWorkerProcess> worker;
    std::vector<std::vector<RecognizedWord>> lastWords; // per picture of the last recognition
    int lastCode = GR_OK;
    std::string lastMessage;
};

} // namespace glyphrec

// The handle the callers hold.
struct GR_Engine {
    glyphrec::CEngine engine;
};
