#pragma once

#include "recognition/RecognitionArea.h"
#include "recognition/RecognizedWords.h"

#include <QString>

#include <functional>
#include <vector>

class CConfigFile;
class COcrEngine;
class CPictureBuffer;
struct GR_Engine;
struct GR_Image;
struct GR_ResultNode;

// The document's link to the recognition engine: starts it with the configured data and
// configuration paths, turns a picture (or an area of it) into the engine's image, runs
// line or whole-picture recognition and assembles the result into one text. Not
// thread-safe: one recognition at a time, on whichever thread asks for it.
class CRecognitionSession {
public:
    // `config` and `programFolder` (ending with '/') give the engine's paths at every Start;
    // both must outlive the session. Without an engine the glyphrec library is used.
    CRecognitionSession(const CConfigFile& config, QString programFolder,
                        COcrEngine* engine = nullptr);
    ~CRecognitionSession();
    CRecognitionSession(const CRecognitionSession&) = delete;
    CRecognitionSession& operator=(const CRecognitionSession&) = delete;

    // 2 reads the converted text as Big5 (traditional Chinese), anything else as GB18030.
    // An engine that hands out UTF-8 results is read as UTF-8 in both modes, so that no
    // character is lost to the traditional-Chinese code page; the code mode still reaches it.
    void SetCodeMode(int mode);
    int CodeMode() const { return codeMode; }
    int CodePage() const { return codePage; }
    // The user-interface language ("en", "ger", "jp", ...) whose documents the engine reads;
    // handed to the engine after every Start. Empty: the engine's own choice.
    void SetUiLanguage(const QString& languageCode) { uiLanguage = languageCode; }

    // The engine's configuration file to start with instead of the one the configuration
    // names (a run's own variant of it); empty: the configured one.
    void SetEngineConfigFile(const QString& path) { engineConfigFile = path; }
    // The documents' languages as an engine setting ("deu+eng", DocumentLanguages), handed to
    // the engine after every Start; empty: those of the user-interface language.
    void SetDocumentLanguages(const QString& setting) { documentLanguages = setting; }
    QString DocumentLanguages() const { return documentLanguages; }
    // The languages the engine reads for the user-interface language when none are chosen
    // (its configuration's list); empty when the engine does not start. Restarts the engine.
    QString InterfaceDocumentLanguages();
    // The engine's data folder, where the installed language data lies.
    QString DataFolder() const;

    // (Re)starts the engine in recognition mode 1 or 2.
    bool Start(int mode);
    bool IsStarted() const { return engineHandle != nullptr; }

    // Line recognition of an area; `text` is what the engine found, also after a failure.
    // The picture may be turned grey: pass a copy.
    bool RecognizeArea(CPictureBuffer& picture, const RecognitionArea& area, QString& text);
    // Recognition of a whole picture; take the text with AssembleText. The picture may be
    // turned grey: pass a copy.
    bool RecognizeWhole(CPictureBuffer& picture);
    // The text of the last recognition: every line followed by "\r\n".
    QString AssembleText();
    // The words of the last whole-picture recognition with their boxes in the picture.
    std::vector<RecognizedWord> Words();

    // What became of one picture of RecognizeWholeQueue.
    struct WholeOutcome {
        bool recognised = false;
        QString text;      // assembled like AssembleText
        std::vector<RecognizedWord> words; // as Words gives them
        QString errorText; // why it failed, as LastError would say
        int errorCode = 0;
    };
    // Recognises `count` whole pictures, each as RecognizeWhole would, handed one at a time to
    // the next helper that is free (see Parallelism), so that a slow picture holds up only its
    // own. `picture` (index, out picture) gives picture i, false when there is none (it is
    // passed over); `done` (index, outcome) receives each as soon as it is read, in the order
    // they finish; `cancelled`, which may be empty, is asked several times a second and, once
    // true, ends the batch: pictures being read end with GR_ERR_CANCELLED, later ones are not
    // asked for. All calls come on this thread; an exception from one ends the batch and
    // leaves this call. Leaves the last single recognition's results alone.
    void RecognizeWholeQueue(int count, const std::function<bool(int, CPictureBuffer&)>& picture,
                             const std::function<void(int, WholeOutcome)>& done,
                             const std::function<bool()>& cancelled);
    // How many pictures the started engine recognises at the same time; 1 when not started.
    int Parallelism();
    // Why the last call failed and the engine's error code; a failure found before the
    // engine was asked (no picture, bad depth, area outside the picture, file not decoded)
    // is reported here too, with its own text.
    void LastError(QString& text, int& code);
    // Records a failure found by the caller before the engine was reached (e.g. a picture
    // file that does not decode), so that LastError reports it.
    void SetFailure(const QString& text, int code);

private:
    struct QueueCall; // the engine's callbacks of RecognizeWholeQueue
    bool PrepareImage(CPictureBuffer& picture, const RecognitionArea& area, GR_Image*& image);
    QString AssembleList(const GR_ResultNode* list);
    std::vector<RecognizedWord> TakeWords(int imageIndex);
    bool Fail(const QString& text, int code);
    void ReleaseImage();
    void ReleaseResults();

    // Engine state, released at destruction.
    GR_Engine* engineHandle = nullptr;
    GR_Image* engineImage = nullptr;
    GR_ResultNode* resultList = nullptr;
    int codeMode = 1;
    int codePage = 936;
    bool utf8Results = false; // the started engine took the request for UTF-8 texts

    const CConfigFile& config;
    QString programFolder;
    COcrEngine& engine;
    QString uiLanguage;
    QString engineConfigFile;
    QString reportedLanguage; // the last language the engine did not know, already logged
    QString documentLanguages;
    QString reportedDocumentLanguages; // the last choice the engine refused, already logged
    QString failureText; // a failure of our own since the last Start or recognition
    int failureCode = 0;
};
