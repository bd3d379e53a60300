#pragma once

#include "document/doc/IFileDragSource.h"
#include "document/doc/IImageView.h"
#include "document/doc/ILiveView.h"
#include "document/doc/IMailComposer.h"
#include "document/doc/IMainFrame.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/IRecognitionPane.h"
#include "document/doc/IThumbnailStrip.h"
#include "shell/MessageBoxPresenter.h"

#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// A thumbnail strip holding a plain list of paths with one selected item.
class CFakeStrip : public IThumbnailStrip {
public:
    QString ItemPath(int index) const override { return paths.value(index); }
    std::vector<int> SelectedItems() const override { return selected; }
    int CurrentIndex() const override { return current; }
    int ItemCount() const override { return static_cast<int>(paths.size()); }
    void SelectItem(int index) override {
        current = index;
        selected = {index};
        selectCalls.push_back(index);
    }
    void OpenItem(int index) override {
        current = index;
        openItemCalls.push_back(index);
        if (onOpenItem)
            onOpenItem(paths.value(index));
    }
    QString NextPath(bool select) override { return Step(+1, select); }
    QString PreviousPath(bool select) override { return Step(-1, select); }
    void AddPicture(const QString& path) override { paths.append(path); }
    void FillFromFolder(const std::vector<PictureEntry>& entries) override {
        paths.clear();
        for (const PictureEntry& entry : entries)
            paths.append(entry.path);
        ++fillCalls;
    }
    void SortEntries() override {
        paths.sort();
        ++sortCalls;
    }
    bool IsLoading() const override { return loading; }

    QStringList paths;
    std::vector<int> selected;
    int current = -1;
    bool loading = false;
    int fillCalls = 0;
    int sortCalls = 0;
    std::vector<int> selectCalls;
    std::vector<int> openItemCalls;
    std::function<void(const QString&)> onOpenItem;

private:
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

    QSize client{500, 400};
    std::vector<bool> repaints;
    int clearedSelections = 0;
    int lassoStops = 0;
    int scrollLayouts = 0;
};

class CFakeFrame : public IMainFrame {
public:
    int CentreMode() const override { return mode; }
    void SwitchCentreMode() override {
        mode = mode == kPictureMode ? kLiveMode : kPictureMode;
        ++switches;
    }
    void ShowRecognitionPane(bool show) override { paneShown = show; }
    void SetStatusPaneText(int pane, const QString& text) override { panes[pane] = text; }
    void FitStatusPaneToText(int pane) override { fitted.push_back(pane); }

    int mode = kPictureMode;
    int switches = 0;
    std::optional<bool> paneShown;
    QString panes[kStatusPaneCount];
    std::vector<int> fitted;
};

class CFakePane : public IRecognitionPane {
public:
    QString Text() const override { return text; }
    void SetText(const QString& newText) override { text = newText; }
    QString text;
};

class CFakeLiveView : public ILiveView {
public:
    int CameraZoom() const override { return cameraZoom; }
    void ZoomIn() override { ++cameraZoom; }
    void ZoomOut() override { --cameraZoom; }
    void TakePhoto() override { ++photos; }
    void StartTimedCapture() override { ++timedStarts; }
    void StopTimedCapture() override { ++timedStops; }
    int cameraZoom = 1;
    int photos = 0;
    int timedStarts = 0;
    int timedStops = 0;
};

class MockPicturePrompt : public IPicturePrompt {
public:
    MOCK_METHOD(bool, Run, (const PicturePromptRequest& request, PicturePromptResult& result), (override));
};

// Answers message boxes from a queue (default: the first button) and records them.
class CFakeMessageBoxes : public CMessageBoxHost {
public:
    int DoMessageBox(const QString& text, unsigned type, unsigned) override {
        shown.push_back({text, type});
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
    std::vector<Box> shown;
    std::deque<int> answers;
};

class CFakeMailComposer : public IMailComposer {
public:
    bool Compose(const QString& attachment) override {
        std::lock_guard<std::mutex> lock(mutex);
        attachments.append(attachment);
        if (onCompose)
            onCompose(attachment);
        return true;
    }
    std::mutex mutex;
    QStringList attachments;
    std::function<void(const QString&)> onCompose;
};

class CFakeDragSource : public IFileDragSource {
public:
    Qt::DropAction Run(std::unique_ptr<QMimeData> data, Qt::DropActions offered) override {
        urls = data->urls();
        actions = offered;
        return Qt::CopyAction;
    }
    QList<QUrl> urls;
    Qt::DropActions actions;
};
