#pragma once

#include "document/doc/PictureEntry.h"

#include <QAbstractListModel>
#include <QImage>
#include <QSize>

#include <vector>

// The strip's list: one row per picture with its file name as label and its thumbnail once
// drawn. Rows without a thumbnail show an empty slot of the box size, so the labels line up.
class CThumbList : public QAbstractListModel {
    Q_OBJECT
public:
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

private:
    std::vector<PictureEntry> entries;
    std::vector<QImage> thumbnails;
    QSize boxSize;
    QImage emptySlot;
};
