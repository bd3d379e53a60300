#pragma once

#include "recognition/OcrEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A stand-in engine: allocates real engine images (so tests can read what the session
// handed over), returns result lists of chosen texts, fails with chosen codes, records every
// call by name.
class CFakeOcrEngine : public COcrEngine {
public:
    ~CFakeOcrEngine() override;

    // What the next calls do.
    bool startSucceeds = true;
    bool recognitionSucceeds = true;
    int errorCode = 0;
    QByteArray errorText;        // empty: the buffer is left as the caller prepared it
    QList<QByteArray> lineTexts; // one node per entry; a null QByteArray gives a null text
    std::function<void()> duringRecognition; // e.g. throw, to act out a fault
    bool takesUtf8 = false;      // whether SetTextEncoding(1) is taken
    bool knowsUiLanguage = true; // whether SetUILanguage succeeds
    int parallelism = 1;         // what GetParallelism says
    QByteArray interfaceLanguages = "eng"; // what GetLanguages says while none are chosen
    // For each image of DoImageOCRQueue: its error code (0: recognised) and, when recognised,
    // its line texts; kHangs acts out a helper that hangs until the batch is cancelled (a
    // bounded wait, then GR_ERR_TIMEOUT). Unset: every image gets lineTexts, or fails as
    // recognitionSucceeds and errorCode say. The queue reads one image after another.
    static constexpr int kHangs = -1;
    std::function<int(const GR_Image& image, QList<QByteArray>& texts)> batchImage;

    // What happened.
    QStringList calls;
    QByteArray dataPath;
    QByteArray configPath;
    QByteArray uiLanguage;
    QByteArray documentLanguages; // as SetLanguages took them since the last start
    int startMode = 0;
    // A copy of the engine image at the last recognition: rows of bytes, and its region.
    std::vector<QByteArray> imageRows;
    int regionLeft = -1, regionTop = -1, regionRight = -1, regionBottom = -1;
    int liveImages = 0;
    int liveLists = 0;
    bool open = false;

    int StartOCR(GR_Engine** handle, const char* dataPath, const char* configPath, int mode,
                 int reserved) override;
    int AllocImage(GR_Engine* handle, GR_Image** image, int width, int height, int maxValue) override;
    int EnableMultiLine(GR_Engine* handle, int enable) override;
    int EnableRotate(GR_Engine* handle, int enable) override;
    int SetImgType(GR_Engine* handle, int type) override;
    int RemoveUnderLine(GR_Engine* handle, int enable) override;
    int DoLineOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list, char* buffer,
                  int bufferSize) override;
    int DoImageOCR(GR_Engine* handle, GR_Image* image, GR_ResultNode** list) override;
    int CodeConvert(GR_Engine* handle, char* text, int codeMode) override;
    int GetLastErr(GR_Engine* handle, char* buffer, int bufferSize) override;
    int FreeBField(GR_Engine* handle, GR_ResultNode* list, int reserved) override;
    int FreeImage(GR_Engine* handle, GR_Image** image) override;
    int CloseOCR(GR_Engine** handle) override;
    int SetUILanguage(GR_Engine* handle, const char* languageCode) override;
    int SetLanguages(GR_Engine* handle, const char* languages) override;
    int GetLanguages(GR_Engine* handle, char* buffer, int bufferSize) override;
    int SetTextEncoding(GR_Engine* handle, int encoding) override;
    int DoImageOCRQueue(GR_Engine* handle, const GR_ImageQueue* queue) override;
    int GetParallelism(GR_Engine* handle) override;

private:
    int Recognize(GR_Image* image, GR_ResultNode** list);
    GR_ResultNode* BuildList(const QList<QByteArray>& texts);
};
