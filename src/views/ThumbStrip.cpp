/*
 * Ties the picture list, its selection and the thumbnail loader together. Filling, sorting or
 * adding to the list can start a load: the rows to draw are flagged, the loader draws them, and
 * OnThumbnailReady() puts the results into the list unless a newer load has replaced theirs. The
 * current index is kept apart from the selection, so a method that moves one must take care of the
 * other. The loader works with row numbers, so it is stopped before the whole list is replaced.
 */
#include "views/ThumbStrip.h"

#include "document/doc/IMainFrame.h"
#include "document/doc/IRecognitionPane.h"
#include "document/doc/OrdaneDoc.h"
#include "views/IThumbStripHost.h"
#include "views/PictureEntryOrder.h"
#include "views/ThumbnailBox.h"
#include "views/ThumbnailCache.h"
#include "views/ThumbnailRender.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

CThumbStrip::CThumbStrip(COrdaneDoc* document, std::function<int()> readThumbnailNum, QObject* parent)
    : QObject(parent), doc(document), thumbnailNum(std::move(readThumbnailNum)), selection(&list) {
    // The loader hands its thumbnails over on this thread already: no second trip through the queue.
    connect(&loader, &CThumbnailLoader::ThumbnailReady, this, &CThumbStrip::OnThumbnailReady);
    // Queued, so this runs from the event loop and not inside the loader's emit; another load may
    // have begun by then, hence the IsLoading() check. A scroll during the load was only noted,
    // and gets its thumbnails here.
    connect(&loader, &CThumbnailLoader::LoadFinished, this, [this](int) {
        emit LoadingFinished();
        if (visibleLoadAsked && !loader.IsLoading())
            LoadVisibleRows();
    }, Qt::QueuedConnection);
}

// Stopped while the list is still alive, since the loader's results are stored there.
CThumbStrip::~CThumbStrip() { StopLoading(); }

QString CThumbStrip::ItemPath(int index) const {
    const PictureEntry* entry = list.Entry(index);
    return entry ? entry->path : QString();
}

std::vector<int> CThumbStrip::SelectedItems() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selection.selectedIndexes())
        rows.push_back(index.row());
    // The selection model promises no order. Callers need ascending rows: FirstSelected() takes
    // the front, and deletion walks from the back.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CThumbStrip::FirstSelected() const {
    const std::vector<int> rows = SelectedItems();
    return rows.empty() ? -1 : rows.front();
}

void CThumbStrip::SelectOnly(int index) {
    const QModelIndex item = list.index(index);
    selection.setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
}

bool CThumbStrip::SelectItem(int mode, int index) {
    const int count = ItemCount();
    if (count == 0)
        return false;
    bool chosen = false;
    if (index == -1) {
        index = FirstSelected();
        // With nothing selected, -1 picks item 0 itself, whichever direction was asked for.
        if (index < 0) {
            SelectOnly(0);
            index = 0;
            chosen = true;
        }
    }
    if (!chosen) {
        // Cleared before the step is checked: a failed step from a valid index leaves nothing
        // selected and currentIndex unchanged. NextPath() and PreviousPath() therefore look at the
        // path first.
        if (index >= 0 && index < count)
            selection.clearSelection();
        if ((mode & kPreviousBit) && index - 1 >= 0)
            index = index - 1;
        else if ((mode & kNextBit) && index + 1 < count)
            index = index + 1;
        else
            return false;
        SelectOnly(index);
    }
    if (host)
        host->ScrollToItem(index);
    currentIndex = index;
    return true;
}

void CThumbStrip::SelectItem(int index) {
    // Selecting item i is a step forward from i - 1; the first item is a step back from 1.
    if (index == 0)
        SelectItem(kPreviousBit, 1);
    else
        SelectItem(kNextBit, index - 1);
}

bool CThumbStrip::OpenItemAt(int index) {
    if (index < 0 || index >= ItemCount())
        return false;
    const int previous = currentIndex;
    // Set ahead of the call, so anything that asks for the current index during the opening gets
    // the new item.
    currentIndex = index;
    if (!doc || doc->OpenPicturePath(ItemPath(index)))
        return true;
    // The picture shown stayed: so does the strip's choice.
    currentIndex = previous;
    if (previous >= 0 && previous < ItemCount())
        SelectOnly(previous);
    return false;
}

QString CThumbStrip::NextPath(bool select) {
    // With nothing selected FirstSelected() is -1, so this is item 0's path, and the SelectItem()
    // call below picks item 0 too.
    const QString path = ItemPath(FirstSelected() + 1);
    // At the end the selection stays where it is.
    if (select && !path.isEmpty())
        SelectItem(kNextBit, -1);
    return path;
}

QString CThumbStrip::PreviousPath(bool select) {
    const int first = FirstSelected();
    // From item 0 this asks for row -1, whose path is empty, so there is no step back.
    const QString path = first < 0 ? QString() : ItemPath(first - 1);
    if (select && !path.isEmpty())
        SelectItem(kPreviousBit, -1);
    return path;
}

void CThumbStrip::ComputeBoxSize() {
    const int width = host ? host->ThumbClientWidth() : 0;
    // Without a setting to read there is no box yet, and nothing is drawn.
    if (thumbnailNum)
        box = ThumbnailBoxSize(width, thumbnailNum());
    hasBox = true;
    list.SetBoxSize(box);
    if (host)
        host->ApplyBoxSize(box.width(), box.height());
}

void CThumbStrip::AddPicture(const QString& path) {
    // The position only tells whether the path has a folder part; a bare name such as a.jpg is not
    // added.
    int cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return;
    loader.WaitForAppend();
    // A file already listed (opened again, or overwritten by a save or a photograph) is not
    // listed twice: its old item goes, and it comes back at the end with a fresh thumbnail,
    // selected as every added picture is.
    bool listed = false;
    // Backwards, so a removal does not shift the rows still to be checked.
    for (int row = ItemCount() - 1; row >= 0; --row) {
        if (ItemPath(row) != path)
            continue;
        // The running load was given row numbers that a removal would make wrong, so it ends
        // before the first one.
        if (!listed && loader.IsLoading())
            StopLoading();
        listed = true;
        list.Remove(row);
    }
    list.Append(PictureEntry::FromPath(path));
    currentIndex = ItemCount() - 1;
    // An added picture is selected and scrolled to: the rows up to it are the ones in view.
    const int inView = std::max(1, host ? host->VisibleItemCount() : 1);
    // With 12 items and 5 in view, rows 7 to 11 are noted.
    list.SetVisibleRows(std::max(0, currentIndex - inView + 1), currentIndex);
    if (!hasBox)
        ComputeBoxSize();
    if (listed) {
        // The rows after the old item moved up; the thumbnails are drawn again for them.
        StartLoading();
        return;
    }
    // A new last row shifts no other, so only its own thumbnail is asked for.
    loader.StartAppend(ItemCount() - 1, path, box);
}

void CThumbStrip::FillFromFolder(const std::vector<PictureEntry>& entries) {
    if (entries.empty())
        return; // a folder without pictures leaves the strip as it was
    folderPath = QFileInfo(entries.front().path).path();
    StopLoading();
    std::vector<PictureEntry> sorted = entries;
    SortByPath(sorted);
    list.Reset(std::move(sorted));
    StartLoading();
    // Index 1 is just a starting point and need not exist: the step back lands on item 0 even with
    // a single picture.
    SelectItem(kPreviousBit, 1);
    currentIndex = 0;
}

void CThumbStrip::Clear() {
    StopLoading();
    folderPath.clear();
    list.Reset({});
    // Makes the next AddPicture() compute the box again, and keeps LoadVisibleRows() idle until a
    // box is computed.
    hasBox = false;
    currentIndex = -1;
    hitIndex = -1;
    lastClicked = -1;
}

void CThumbStrip::SortEntries() {
    // Returning early keeps the selection and the thumbnails, which a reset would drop.
    if (IsSortedByPath(list.Entries()))
        return;
    StopLoading();
    std::vector<PictureEntry> sorted = list.Entries();
    SortByPath(sorted);
    list.Reset(std::move(sorted));
    currentIndex = ItemCount() > 0 ? 0 : -1;
    StartLoading();
}

void CThumbStrip::StartLoading() {
    if (ItemCount() == 0)
        return;
    // Comes before the width check, so a strip that has become too narrow also ends its old load.
    StopLoading();
    if (!host || host->ThumbClientWidth() <= kMinimumLoadWidth)
        return;
    ComputeBoxSize();
    if (box.isEmpty())
        return; // no valid thumbnail setting yet: nothing can be drawn
    std::vector<bool> wanted;
    // Rows that already hold a thumbnail stay flagged here, so a refresh draws them again, unlike
    // in LoadVisibleRows().
    const int first = NoteVisibleRows(wanted);
    // This load is for the rows now in view, so a scroll noted earlier needs none of its own.
    visibleLoadAsked = false;
    loader.StartFullLoad(Paths(), first, box, std::move(wanted));
}

QStringList CThumbStrip::Paths() const {
    QStringList paths;
    paths.reserve(ItemCount());
    for (const PictureEntry& entry : list.Entries())
        paths.append(entry.path);
    return paths;
}

int CThumbStrip::NoteVisibleRows(std::vector<bool>& wanted) {
    const int count = ItemCount();
    int first = host ? host->TopVisibleItem() : 0;
    // A top item outside the list is replaced by one worked out from the scroll position; the
    // clamp below keeps that in range and gives 0 for an empty list.
    if (host && (first < 0 || first >= count))
        first = FirstVisibleItem(count, host->ScrollValue(), host->ScrollMaximum());
    first = std::clamp(first, 0, std::max(0, count - 1));
    const int inView = std::max(1, host ? host->VisibleItemCount() : 1);
    // Room for the rows in view and a screenful on each side, so a short scroll finds them drawn.
    list.SetThumbnailLimit(std::max(CThumbList::kDefaultThumbnailLimit, 3 * inView));
    list.SetVisibleRows(first, std::min(count - 1, first + inView - 1));
    wanted.assign(std::size_t(count), false);
    // With 10 rows in view from row 30, rows 20 to 49 are flagged, cut off at the ends of the
    // list.
    const int from = std::max(0, first - inView);
    const int to = std::min(count - 1, first + 2 * inView - 1);
    for (int row = from; row <= to; ++row)
        wanted[std::size_t(row)] = true;
    return first;
}

void CThumbStrip::LoadVisibleRows() {
    if (ItemCount() == 0 || !host || !hasBox || box.isEmpty() || host->ThumbClientWidth() <= kMinimumLoadWidth)
        return;
    // The running load is left to finish; the LoadFinished handler then calls this method again.
    if (loader.IsLoading()) {
        visibleLoadAsked = true;
        return;
    }
    visibleLoadAsked = false;
    std::vector<bool> wanted;
    const int first = NoteVisibleRows(wanted);
    bool missing = false;
    for (int row = 0; row < ItemCount(); ++row) {
        // Only rows without a thumbnail stay flagged, and when none is left no load starts.
        if (wanted[std::size_t(row)] && list.HasThumbnail(row))
            wanted[std::size_t(row)] = false;
        missing = missing || wanted[std::size_t(row)];
    }
    if (missing)
        loader.StartFullLoad(Paths(), first, box, std::move(wanted));
}

void CThumbStrip::StopLoading() { loader.Stop(); }

void CThumbStrip::SetThumbnailCacheFolder(const QString& folder) {
    StopLoading();
    if (folder.isEmpty()) {
        loader.SetRenderer(RenderThumbnail);
        return;
    }
    // The renderer function shares ownership, so the cache lives as long as a copy of that
    // function does.
    auto cache = std::make_shared<const CThumbnailCache>(folder);
    loader.SetRenderer([cache](const QString& path, QSize size) { return RenderThumbnailCached(path, size, *cache); });
}

void CThumbStrip::OnThumbnailReady(int generation, int row, const QString& path, const QImage& thumbnail) {
    if (generation != loader.Generation())
        return; // drawn for a load that has since been replaced
    list.SetThumbnail(row, path, thumbnail);
}

void CThumbStrip::OnClick(int item, bool shiftOrCtrl) {
    lastClicked = item;
    // A plain click stops here when its picture can't be opened. With Shift or Ctrl nothing is
    // opened, but the item's text is still looked up.
    if (!shiftOrCtrl && item >= 0 && !OpenItemAt(item))
        return;
    if (!doc)
        return;
    IMainFrame* frame = doc->MainFrame();
    // Shown ahead of the lookup, and hidden again below when the picture has no recognized text.
    if (frame)
        frame->ShowRecognitionPane(true);
    QString text;
    if (doc->LookupRecognizedText(ItemPath(item), text)) {
        if (IRecognitionPane* pane = doc->RecognitionPane())
            pane->SetText(text, ItemPath(item));
    } else if (frame) {
        frame->ShowRecognitionPane(false);
    }
}

void CThumbStrip::OnKeyMove(int from, int to, bool shiftOrCtrl) {
    if (to < 0 || to == from || shiftOrCtrl)
        return;
    OnClick(to, false);
}

void CThumbStrip::SelectAll() {
    if (ItemCount() == 0)
        return;
    // The list has one column, so a single range from first to last row covers it; selecting it
    // leaves the current item alone.
    const QItemSelection all(list.index(0), list.index(ItemCount() - 1));
    selection.select(all, QItemSelectionModel::Select);
}

QStringList CThumbStrip::SelectedPaths() const {
    QStringList paths;
    // The rows are ascending, so the paths come in strip order, not in the order they were
    // clicked.
    for (int row : SelectedItems())
        paths.append(ItemPath(row));
    return paths;
}

void CThumbStrip::StartDrag() {
    const QStringList paths = SelectedPaths();
    if (doc && !paths.isEmpty())
        doc->StartFileDrag(paths);
}
