/*
 * Replaces the application's message boxes, program launches, document and camera devices with
 * fakes, and puts them beside a temporary program folder, so that a test can run an application
 * object and see what it asked for. The fakes record calls in public members and take their
 * answers from public members that a test sets beforehand. CProgramFolder owns the fakes and the
 * directory: a test writes the configuration, takes an AppEnvironment, runs the application and
 * then reads the records. The records belong to the folder, so a second application object on the
 * same folder adds to them.
 */
#pragma once

#include "config/ConfigFile.h"
#include "document/doc/AppDocument.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxRequest.h"
#include "base/MessageBoxTypes.h"
#include "shell/OrdaneApp.h"
#include "shell/ProgramLauncher.h"
#include "capture/VideoDeviceControl.h"

#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Answers message boxes without a display and remembers what they showed.
class CRecordingPresenter : public CMessageBoxPresenter {
public:
    // Answers are used up from the front, one for each box, and an empty queue gives the request's
    // own default button. With {IdYes, IdCancel} the first box gets IdYes, the second IdCancel and
    // the third its default. The request is stored first, so unscripted boxes are recorded too.
    int Present(const MessageBoxRequest& request) override {
        shown.push_back(request);
        if (answers.empty())
            return request.defaultButton;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<MessageBoxRequest> shown;
    std::deque<int> answers;
};

class CRecordingLauncher : public CProgramLauncher {
public:
    // failWith drives both results: 0 reports success, and another value is handed out as the
    // error and makes the call return false. The call is recorded either way.
    bool StartDetached(const QString& program, const QStringList& arguments, int& error) override {
        calls.push_back({program, arguments});
        error = failWith;
        return failWith == 0;
    }
    struct Call {
        QString program;
        QStringList arguments;
    };
    std::vector<Call> calls;
    int failWith = 0;
};

class CFakeDocument : public CAppDocument {
public:
    void UpdateStatusPanes(int code) override { statusUpdates.push_back(code); }
    QString RecognizedTextOf(const QString& path) override {
        lookedUp.push_back(path);
        // A path without an entry in texts gives an empty string.
        return texts.value(path);
    }
    bool SaveModified() override {
        ++saveModifiedCalls;
        return saveModifiedResult;
    }
    bool NewDocument() override {
        ++newDocumentCalls;
        return true;
    }
    // The path is recorded before whileOpening runs, so the callback already finds it in opened.
    bool OpenDocumentFile(const QString& path) override {
        opened.push_back(path);
        if (whileOpening)
            whileOpening(path);
        return openResult;
    }
    bool OfferUnsavedRecognizedTexts() override {
        ++offerTextCalls;
        return offerTextResult;
    }
    QString PromptForPictureToOpen() override { return {}; }
    const CCommandTarget* CommandTarget() const override { return &target; }

    std::vector<int> statusUpdates;
    std::vector<QString> lookedUp;
    std::vector<QString> opened;
    QHash<QString, QString> texts;
    int saveModifiedCalls = 0;
    int offerTextCalls = 0;
    bool offerTextResult = true;
    bool saveModifiedResult = true;
    int newDocumentCalls = 0;
    bool openResult = true;
    std::function<void(const QString&)> whileOpening; // runs inside OpenDocumentFile
    CCommandTarget target;
};

class CFakeDevices : public CVideoDeviceControl {
public:
    void SelectCameraDevices(const QStringList& ids) override { selected.push_back(ids); }
    void RestoreDevices() override { ++restored; }
    std::vector<QStringList> selected;
    int restored = 0;
};

// A program folder in a temporary directory with the built language modules and a
// configuration file, plus the lock folder and profile store of one test user.
class CProgramFolder {
public:
    CProgramFolder();
    bool IsValid() const { return valid; }
    QString Path() const { return dir.path() + "/"; }
    QString ConfigPath() const { return Path() + "config/config.cfg"; }
    QString ModulePath(const QString& name) const { return Path() + "resDll/" + name + ".rcc"; }
    void WriteConfig(const QString& language, const QString& pidVid = {}) const;
    QString SavedLanguage() const;

    // A fresh environment for one application object sharing this folder, lock and profile.
    AppEnvironment Environment(const QStringList& arguments = {});

    CRecordingPresenter presenter;
    CRecordingLauncher launcher;
    CFakeDocument document;
    CFakeDevices devices;

private:
    QTemporaryDir dir;
    bool valid = false;
};
