/*
 * Serves the strip's rows to Qt's views from two parallel vectors: thumbnails[i] belongs to
 * entries[i], so whatever adds or removes rows must change both. Entry() is the shared range
 * check. Thumbnails come in later through SetThumbnail, and dataChanged then has the views redraw
 * the row.
 */
#include "views/ThumbList.h"

CThumbList::CThumbList(QObject* parent) : QAbstractListModel(parent) {}

int CThumbList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant CThumbList::data(const QModelIndex& index, int role) const {
    const PictureEntry* entry = index.isValid() ? Entry(index.row()) : nullptr;
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return entry->name;
    case Qt::ToolTipRole:
        return entry->path;
    case Qt::DecorationRole: {
        const QImage& thumbnail = thumbnails[size_t(index.row())];
        if (!thumbnail.isNull())
            return thumbnail;
        if (!emptySlot.isNull())
            return emptySlot;
        return {};
    }
    default:
        return {};
    }
}

Qt::ItemFlags CThumbList::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

const PictureEntry* CThumbList::Entry(int row) const {
    return row >= 0 && row < Count() ? &entries[size_t(row)] : nullptr;
}

void CThumbList::Reset(std::vector<PictureEntry> newEntries) {
    beginResetModel();
    entries = std::move(newEntries);
    thumbnails.assign(entries.size(), QImage());
    endResetModel();
}

void CThumbList::Append(const PictureEntry& entry) {
    // The view must be told the new row's number before the vectors grow; that is the present
    // Count().
    beginInsertRows(QModelIndex(), Count(), Count());
    entries.push_back(entry);
    thumbnails.emplace_back();
    endInsertRows();
}

void CThumbList::Remove(int row) {
    if (!Entry(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    entries.erase(entries.begin() + row);
    thumbnails.erase(thumbnails.begin() + row);
    endRemoveRows();
}

void CThumbList::SetBoxSize(QSize box) {
    // The same box keeps the thumbnails already drawn, unless no empty slot has been made yet.
    if (box == boxSize && !emptySlot.isNull())
        return;
    boxSize = box;
    emptySlot = QImage();
    if (!box.isEmpty()) {
        emptySlot = QImage(box, QImage::Format_ARGB32_Premultiplied);
        emptySlot.fill(Qt::transparent);
    }
    for (QImage& thumbnail : thumbnails)
        thumbnail = QImage();
    // An empty list has no last row to name in the signal.
    if (Count() > 0)
        emit dataChanged(index(0), index(Count() - 1), {Qt::DecorationRole});
}

bool CThumbList::SetThumbnail(int row, const QString& path, const QImage& thumbnail) {
    const PictureEntry* entry = Entry(row);
    // Rows can move or change size while a thumbnail is being drawn, so the row number alone does
    // not prove that the image still belongs there.
    if (!entry || entry->path != path || thumbnail.size() != boxSize)
        return false;
    thumbnails[size_t(row)] = thumbnail;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    return true;
}

bool CThumbList::HasThumbnail(int row) const { return Entry(row) && !thumbnails[size_t(row)].isNull(); }

QImage CThumbList::Thumbnail(int row) const { return Entry(row) ? thumbnails[size_t(row)] : QImage(); }
