#pragma once

#include "document/doc/IThumbnailStrip.h"
#include "views/ThumbList.h"
#include "views/ThumbnailLoader.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class CCommandTarget;
class COrdaneDoc;
class IThumbStripHost;

// The thumbnail strip without its widget: the list of pictures it shows and their selection,
// the current item, the thumbnail loads and the strip's commands. CThumbView shows it and
// passes the user's clicks and keys on; the document reaches it through IThumbnailStrip.
class CThumbStrip : public QObject, public IThumbnailStrip {
    Q_OBJECT
public:
    static constexpr int kPreviousBit = 256;
    static constexpr int kNextBit = 512;
    static constexpr int kMinimumLoadWidth = 20; // a narrower strip draws no thumbnails

    static constexpr int kStringLoading = 61452;
    static constexpr int kStringDeleteQuestion = 61802;
    static constexpr int kStringOperationRunning = 61817;

    // `document` may be null (nothing is then opened); `thumbnailNum` reads the setting.
    CThumbStrip(COrdaneDoc* document, std::function<int()> thumbnailNum, QObject* parent = nullptr);
    ~CThumbStrip() override;

    void SetHost(IThumbStripHost* widget) { host = widget; }
    CThumbList& List() { return list; }
    QItemSelectionModel& Selection() { return selection; }
    CThumbnailLoader& Loader() { return loader; }
    const std::vector<PictureEntry>& Entries() const { return list.Entries(); }
    const QString& FolderPath() const { return folderPath; }
    QSize BoxSize() const { return box; }
    int HitIndex() const { return hitIndex; }
    int LastClicked() const { return lastClicked; }

    // IThumbnailStrip
    QString ItemPath(int index) const override;
    std::vector<int> SelectedItems() const override;
    int CurrentIndex() const override { return currentIndex; }
    int ItemCount() const override { return list.Count(); }
    void SelectItem(int index) override;
    bool OpenItem(int index) override { return OpenItemAt(index); }
    QString NextPath(bool select) override;
    QString PreviousPath(bool select) override;
    void AddPicture(const QString& path) override;
    void FillFromFolder(const std::vector<PictureEntry>& entries) override;
    void SortEntries() override;
    void Clear() override;
    bool IsLoading() const override { return loader.IsLoading(); }

    bool IsFirst() const { return currentIndex == 0; }
    bool IsLast() const { return currentIndex == ItemCount() - 1; }
    int FirstSelected() const;
    // Selects the item before (previous bit) or after (next bit) `index` and scrolls to it;
    // index -1 stands for the first selected item. False when there is no such item.
    bool SelectItem(int mode, int index);
    // Makes the item current and opens its picture; false outside the list.
    bool OpenItemAt(int index);

    // Thumbnails go through the desktop's thumbnail cache in `folder` (empty: no cache).
    void SetThumbnailCacheFolder(const QString& folder);

    // Draws the thumbnails of the rows in view and of as many rows again on each side; the
    // others are dropped as the list's limit needs and drawn when they come into view.
    void StartLoading();
    // The view was scrolled or resized: draws what is now near the rows in view and lacks its
    // thumbnail (after a load under way ends, when one runs).
    void LoadVisibleRows();
    void StopLoading();
    void WaitForAppend() { loader.WaitForAppend(); }

    // The user's actions, from the widget.
    void OnClick(int item, bool shiftOrCtrl);
    // A key moved the list's focus from item `from` to item `to` (-1: none). A plain move
    // selected `to` and opens it as a click does, so the picture shown is the one chosen;
    // with Shift or Ctrl held the key only extends the selection or moves the focus.
    void OnKeyMove(int from, int to, bool shiftOrCtrl);
    void SelectAll();
    void OnDeleteKey();
    // Records the item under the pointer; true when the context menu may be shown there.
    bool PrepareContextMenu(int item);
    QStringList SelectedPaths() const;
    void StartDrag();

    // The commands.
    void OnDelete();
    void OnRefresh() { StartLoading(); }
    void OnRemoveAll();
    // Asks whether the chosen files go from the disk too (IdYes) or only from the strip (IdNo),
    // then closes the shown picture; IdCancel when the user cancels or the picture stays open.
    int AskDeleteAndClosePicture();
    void RegisterCommands(CCommandTarget& target);

signals:
    // A full load has ended (or was cancelled).
    void LoadingFinished();

private:
    void OnThumbnailReady(int generation, int row, const QString& path, const QImage& thumbnail);
    void ComputeBoxSize();
    // The first item in view, told the list with the ones after it; the wanted flags of the
    // rows to draw: those in view and as many again before and after them.
    int NoteVisibleRows(std::vector<bool>& wanted);
    QStringList Paths() const;
    void SelectOnly(int index);
    int ShowMessage(int stringId, unsigned type);
    void ForgetPicture(const QString& path);

    COrdaneDoc* doc;
    std::function<int()> thumbnailNum;
    IThumbStripHost* host = nullptr;
    CThumbList list;
    QItemSelectionModel selection;
    CThumbnailLoader loader;
    QString folderPath;
    QSize box;
    bool hasBox = false; // the box was computed since the list was last cleared
    bool visibleLoadAsked = false; // the view moved while a load ran
    int currentIndex = -1;
    int hitIndex = -1;
    int lastClicked = -1;
};
