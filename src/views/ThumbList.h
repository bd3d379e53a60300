#pragma once

#include "document/doc/PictureEntry.h"

#include <QAbstractListModel>
#include <QImage>
#include <QSize>

#include <vector>

// The strip's list: one row per picture with its file name as label and its thumbnail once
// drawn. Rows without a thumbnail show an empty slot of the box size, so the labels line up.
// Only a bounded number of thumbnails is held: a session of thousands of photographs would
// otherwise keep every one of them; those farthest from the rows in view go first and are
// drawn again when they come back into view.
class CThumbList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultThumbnailLimit = 96;

    explicit CThumbList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(entries.size()); }
    const std::vector<PictureEntry>& Entries() const { return entries; }
    const PictureEntry* Entry(int row) const;

    // Replaces every row; all thumbnails are dropped.
    void Reset(std::vector<PictureEntry> newEntries);
    void Append(const PictureEntry& entry);
    void Remove(int row);
    // Drops every thumbnail (their size is changing) and gives empty slots that size.
    void SetBoxSize(QSize box);
    QSize BoxSize() const { return boxSize; }
    // Takes a drawn thumbnail for the row, if the row still shows that path and the thumbnail
    // has the current box size; false when it was stale.
    bool SetThumbnail(int row, const QString& path, const QImage& thumbnail);
    bool HasThumbnail(int row) const;
    QImage Thumbnail(int row) const;

    // The rows in view, first to last (inclusive); they keep their thumbnails longest.
    void SetVisibleRows(int first, int last);
    // At most this many thumbnails are held (at least 1); more are dropped at once.
    void SetThumbnailLimit(int limit);
    int ThumbnailLimit() const { return limit; }
    int HeldThumbnails() const { return held; }

private:
    // Drops the thumbnails farthest from the rows in view until no more than the limit are
    // held; `keep` (a row just drawn) stays.
    void DropFarThumbnails(int keep);

    std::vector<PictureEntry> entries;
    std::vector<QImage> thumbnails;
    int held = 0; // rows with a thumbnail
    int limit = kDefaultThumbnailLimit;
    int visibleFirst = 0;
    int visibleLast = 0;
    QSize boxSize;
    QImage emptySlot;
};
