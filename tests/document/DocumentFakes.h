/*
 * Test doubles for the windows, dialogs and services around the document, so that it can be driven
 * without a real user interface. The fakes answer from public fields that a test sets beforehand,
 * and note the calls they get in counters and lists that the test reads afterwards. Several also
 * call a std::function hook, which lets a test watch or change state in the middle of a call.
 * Records grow until the test clears them, so a test that counts calls has to start from a known
 * state.
 */
#pragma once

#include "document/doc/IFileDragSource.h"
#include "document/doc/IImageView.h"
#include "document/doc/ILiveView.h"
#include "document/doc/IMailComposer.h"
#include "document/doc/IMainFrame.h"
#include "document/doc/IOperationUi.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/IRecognitionPane.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/doc/OrdaneDoc.h"
#include "document/picture/ops/TextStampSettings.h"
#include "base/MessageBoxPresenter.h"

#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A thumbnail strip holding a plain list of paths with one selected item.
class CFakeStrip : public IThumbnailStrip {
public:
    // value() gives an empty string for an index outside the list, including the -1 of an unset
    // current item, where operator[] would assert.
    QString ItemPath(int index) const override { return paths.value(index); }
    std::vector<int> SelectedItems() const override { return selected; }
    int CurrentIndex() const override { return current; }
    int ItemCount() const override { return static_cast<int>(paths.size()); }
    void SelectItem(int index) override {
        current = index;
        selected = {index};
        selectCalls.push_back(index);
    }
    // Makes the item current but leaves selected and selectCalls alone, so a test can tell opening
    // from selecting. The index is noted before the hook runs and so shows up even when opening
    // fails; without a hook opening counts as successful.
    bool OpenItem(int index) override {
        current = index;
        openItemCalls.push_back(index);
        return !onOpenItem || onOpenItem(paths.value(index));
    }
    QString NextPath(bool select) override { return Step(+1, select); }
    QString PreviousPath(bool select) override { return Step(-1, select); }
    void AddPicture(const QString& path) override { paths.append(path); }
    // Replaces the list but keeps current and selected, which may then point past the new end.
    void FillFromFolder(const std::vector<PictureEntry>& entries) override {
        paths.clear();
        for (const PictureEntry& entry : entries)
            paths.append(entry.path);
        ++fillCalls;
    }
    int clearCalls = 0;
    void Clear() override {
        paths.clear();
        ++clearCalls;
    }
    // Only the paths move: current keeps its number and may name a different path after sorting.
    void SortEntries() override {
        paths.sort();
        ++sortCalls;
    }
    bool IsLoading() const override { return loading; }

    QStringList paths;
    std::vector<int> selected;
    // -1 means that there is no current item; Step then has nowhere to start and returns an empty
    // path.
    int current = -1;
    bool loading = false;
    int fillCalls = 0;
    int sortCalls = 0;
    std::vector<int> selectCalls;
    std::vector<int> openItemCalls;
    std::function<bool(const QString&)> onOpenItem;

private:
    // Looks one place before or after the current item and does not wrap round. With three paths
    // and current at 2, a step of +1 gives 3, which is not below ItemCount(), so the result is
    // empty. Without select the current item stays, and asking again gives the same path.
    QString Step(int direction, bool select) {
        const int next = current + direction;
        if (current < 0 || next < 0 || next >= ItemCount())
            return {};
        if (select)
            SelectItem(next);
        return paths[next];
    }
};

class CFakeView : public IImageView {
public:
    QSize ClientSize() const override { return client; }
    void Repaint(bool erase) override { repaints.push_back(erase); }
    void ClearSelectionRects() override { ++clearedSelections; }
    void StopLassoAnimation() override { ++lassoStops; }
    void UpdateScrollLayout() override { ++scrollLayouts; }
    // Records what the drag image is built from; an empty text turns the tool off as the real
    // view does.
    void AttachTextDragImage() override {
        ++textAttachments;
        // Without a document the call is only counted; a test that cares about the text must set
        // the pointer first.
        if (document) {
            // The small image only makes textDragImage non-null. QImage leaves its pixels
            // uninitialised, so their colours must not be compared.
            attachedText = document->textStampSettings.Text();
            if (attachedText.isEmpty())
                document->currentTool = 0;
            else
                document->textDragImage = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        }
    }

    QSize client{500, 400};
    // One entry for each Repaint call, holding its erase flag; comparing with {true} therefore
    // checks the number of repaints and the flag together.
    std::vector<bool> repaints;
    int clearedSelections = 0;
    int lassoStops = 0;
    int scrollLayouts = 0;
    // Not owned; it has to stay valid for as long as AttachTextDragImage may be called.
    COrdaneDoc* document = nullptr;
    int textAttachments = 0;
    QString attachedText;
};

class CFakeFrame : public IMainFrame {
public:
    int CentreMode() const override { return mode; }
    void SwitchCentreMode() override {
        mode = mode == kPictureMode ? kLiveMode : kPictureMode;
        ++switches;
    }
    void ShowRecognitionPane(bool show) override { paneShown = show; }
    // The index is not checked, so pane must lie between 0 and kStatusPaneCount - 1.
    void SetStatusPaneText(int pane, const QString& text) override { panes[pane] = text; }
    void ShowStatusPaneLabels() override {
        for (int pane = 0; pane < kStatusPaneCount; ++pane)
            panes[pane] = Label(pane);
    }
    // Public and static so that a test can work out the expected text itself: Label(2) is "label
    // 2".
    static QString Label(int pane) { return QStringLiteral("label %1").arg(pane); }
    void FitStatusPaneToText(int pane) override { fitted.push_back(pane); }
    bool PresetRegionDefined() const override { return presetRegion; }
    void SetPresetRegionDefined(bool defined) override { presetRegion = defined; }

    int mode = kPictureMode;
    bool presetRegion = false;
    int switches = 0;
    // Empty until the document first shows or hides the pane, which keeps "never asked" apart from
    // "asked to hide".
    std::optional<bool> paneShown;
    QString panes[kStatusPaneCount];
    std::vector<int> fitted;
};

// A test edits the text by assigning `text` and setting `edited`, as typing would.
class CFakePane : public IRecognitionPane {
public:
    QString Text() const override { return text; }
    // Text set by the program is not a user's edit, so the edited mark is dropped together with
    // the old text and owner.
    void SetText(const QString& newText, const QString& newOwner) override {
        text = newText;
        owner = newOwner;
        edited = false;
    }
    QString TextOwner() const override { return owner; }
    bool IsEdited() const override { return edited; }
    void MarkSaved() override { edited = false; }
    // Leaves the owner as it is: typing changes the text, not the picture it belongs to.
    void Edit(const QString& newText) {
        text = newText;
        edited = true;
    }
    QString text;
    QString owner;
    bool edited = false;
};

class CFakeLiveView : public ILiveView {
public:
    float CameraZoom() const override { return cameraZoom; }
    // Steps by a whole 1.0 with no limits: two calls take the initial 1.0 to 3.0, and ZoomOut can
    // reach zero and below.
    void ZoomIn() override { ++cameraZoom; }
    void ZoomOut() override { --cameraZoom; }
    void TakePhoto() override { ++photos; }
    void StartTimedCapture() override { ++timedStarts; }
    void StopTimedCapture() override { ++timedStops; }
    void ShowSourceProperties() override { ++propertyDialogs; }
    void SetAutoCapture(bool on) override { autoCapture = on; }
    bool AutoCaptureOn() const override { return autoCapture; }
    float cameraZoom = 1.0f;
    bool autoCapture = false;
    int propertyDialogs = 0;
    int photos = 0;
    int timedStarts = 0;
    int timedStops = 0;
};

// A gmock object, unlike its neighbours: unless a test sets an action, Run returns false and
// leaves the result untouched.
class MockPicturePrompt : public IPicturePrompt {
public:
    MOCK_METHOD(bool, Run, (const PicturePromptRequest& request, PicturePromptResult& result), (override));
};

// Answers message boxes from a queue (default: the first button) and records them.
class CFakeMessageBoxes : public CMessageBoxHost {
public:
    int DoMessageBox(const QString& text, unsigned type, unsigned) override {
        shown.push_back({text, type});
        // Answers are used up in the order the boxes appear, one for each box. One left over goes
        // to the next box, whatever that box asks.
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    struct Box {
        QString text;
        unsigned type;
    };
    QStringList Texts() const {
        QStringList texts;
        for (const Box& box : shown)
            texts.append(box.text);
        return texts;
    }
    std::vector<Box> shown;
    std::deque<int> answers;
};

// Records the attachments; `failNext` reports the next one as not sent, later, as a mail
// program that could not be started does.
class CFakeMailComposer : public IMailComposer {
public:
    // The hook runs before the outcome is decided, so it can still set failNext for this very
    // message. A failure callback is stored, not called, so Compose returns before any failure is
    // reported; for a message that succeeds it is simply dropped.
    void Compose(const QString& attachment, std::function<void()> failed) override {
        attachments.append(attachment);
        if (onCompose)
            onCompose(attachment);
        if (failNext) {
            failNext = false;
            pendingFailures.push_back(std::move(failed));
        }
    }
    // Takes the list away before calling anything: a callback may compose again and append to
    // pendingFailures, which would invalidate the loop's iterators. Failures added that way wait
    // for the next call.
    void ReportFailures() {
        auto failures = std::move(pendingFailures);
        pendingFailures.clear();
        for (auto& failed : failures)
            failed();
    }
    QStringList attachments;
    std::function<void(const QString&)> onCompose;
    bool failNext = false;
    std::vector<std::function<void()>> pendingFailures;
};

class CFakeDragSource : public IFileDragSource {
public:
    // The data is destroyed when this returns, so the URLs are copied out first. The result is a
    // copy action whatever was offered.
    Qt::DropAction Run(std::unique_ptr<QMimeData> data, Qt::DropActions offered) override {
        urls = data->urls();
        actions = offered;
        return Qt::CopyAction;
    }
    QList<QUrl> urls;
    Qt::DropActions actions;
};

// Runs operations without a dialog and answers the parameter dialogs from its fields; records
// what the dialogs were opened with.
class CFakeOperationUi : public IOperationUi {
public:
    // The hook runs before start, so it sees the document as it is when the dialog appears and the
    // work has not begun. What start returns is ignored.
    void RunOperationWaitDialog(CBackgroundJob&, const std::function<bool()>& start) override {
        ++waitDialogs;
        if (onWaitDialog)
            onWaitDialog();
        start();
    }
    void RunExportWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) override {
        ++exportDialogs;
        // Passing the job lets a test act on it before the export starts.
        if (onExportDialog)
            onExportDialog(job);
        start();
    }
    // Notes the incoming values before overwriting them, and does so for a cancelled dialog too.
    // Cancelling leaves both references unchanged.
    bool AskRotation(float& angle, bool& keepSize) override {
        rotationOpenedWith.push_back({angle, keepSize});
        if (!confirmRotation)
            return false;
        angle = rotationAngle;
        keepSize = rotationKeepSize;
        return true;
    }
    bool AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) override {
        resizeOpenedWith.push_back({width, height});
        if (!confirmResize)
            return false;
        newWidth = resizeWidth;
        newHeight = resizeHeight;
        return true;
    }
    bool AskTextStamp(TextStampSettings& settings, bool editing) override {
        // Stored as a copy before editText runs, so the record shows the settings the dialog
        // opened with and not the edited ones.
        textOpenedWith.push_back(settings);
        textOpenedEditing.push_back(editing);
        if (!confirmText)
            return false;
        if (editText)
            editText(settings);
        return true;
    }

    int waitDialogs = 0;
    std::function<void()> onWaitDialog;
    int exportDialogs = 0;
    std::function<void(CBackgroundJob&)> onExportDialog;
    bool confirmRotation = true;
    float rotationAngle = 30.0f;
    bool rotationKeepSize = true;
    std::vector<std::pair<float, bool>> rotationOpenedWith;
    bool confirmResize = true;
    // Both sizes start at zero, so a test that confirms the resize has to set them or it asks for
    // an empty picture.
    unsigned resizeWidth = 0;
    unsigned resizeHeight = 0;
    std::vector<std::pair<int, int>> resizeOpenedWith;
    bool confirmText = true;
    std::function<void(TextStampSettings&)> editText;
    std::vector<TextStampSettings> textOpenedWith;
    std::vector<bool> textOpenedEditing;
};
