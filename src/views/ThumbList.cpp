/*
 * Keeps the picture entries and their thumbnails in two parallel vectors, so one row number
 * indexes both, with a running count of the thumbnails held. Row changes are wrapped in the
 * model's begin and end calls so that attached views and selections can follow. Thumbnails enter
 * through SetThumbnail(), which then drops those farthest from the rows last given to
 * SetVisibleRows(); a dropped row shows the empty slot again.
 */
#include "views/ThumbList.h"

#include <algorithm>

CThumbList::CThumbList(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent is a picture row, and rows of a flat list have no children.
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
    held = 0;
    endResetModel();
}

void CThumbList::Append(const PictureEntry& entry) {
    beginInsertRows(QModelIndex(), Count(), Count());
    entries.push_back(entry);
    thumbnails.emplace_back();
    endInsertRows();
}

void CThumbList::Remove(int row) {
    if (!Entry(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Counted before the erase, while the row still indexes its own thumbnail.
    if (!thumbnails[size_t(row)].isNull())
        --held;
    entries.erase(entries.begin() + row);
    thumbnails.erase(thumbnails.begin() + row);
    endRemoveRows();
}

void CThumbList::SetBoxSize(QSize box) {
    // An empty box never has a slot image, so setting it again still clears the rows.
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
    held = 0;
    if (Count() > 0)
        emit dataChanged(index(0), index(Count() - 1), {Qt::DecorationRole});
}

bool CThumbList::SetThumbnail(int row, const QString& path, const QImage& thumbnail) {
    const PictureEntry* entry = Entry(row);
    // Rows may have moved or the box changed while the thumbnail was drawn.
    if (!entry || entry->path != path || thumbnail.size() != boxSize)
        return false;
    if (thumbnails[size_t(row)].isNull())
        ++held;
    thumbnails[size_t(row)] = thumbnail;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    // The row just filled is spared, or a thumbnail far from the view could be dropped on arrival.
    DropFarThumbnails(row);
    return true;
}

void CThumbList::SetVisibleRows(int first, int last) {
    visibleFirst = std::min(first, last);
    visibleLast = std::max(first, last);
}

void CThumbList::SetThumbnailLimit(int newLimit) {
    limit = std::max(1, newLimit);
    // -1 matches no row, so none is spared.
    DropFarThumbnails(-1);
}

void CThumbList::DropFarThumbnails(int keep) {
    if (held <= limit)
        return;
    const auto distance = [this](int row) {
        // Rows in view have distance 0: with 10 to 14 in view, row 7 is 3 away and row 20 is 6
        // away.
        return row < visibleFirst ? visibleFirst - row : row > visibleLast ? row - visibleLast : 0;
    };
    std::vector<int> rows;
    rows.reserve(size_t(held));
    for (int row = 0; row < Count(); ++row) {
        // Leaving out the kept row still lets the count come down to the limit, which is at least
        // 1.
        if (row != keep && !thumbnails[size_t(row)].isNull())
            rows.push_back(row);
    }
    // Farthest first; of two as far, the later row goes first.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        return distance(a) != distance(b) ? distance(a) > distance(b) : a > b;
    });
    for (int row : rows) {
        if (held <= limit)
            break;
        thumbnails[size_t(row)] = QImage();
        --held;
        const QModelIndex dropped = index(row);
        emit dataChanged(dropped, dropped, {Qt::DecorationRole});
    }
}

bool CThumbList::HasThumbnail(int row) const { return Entry(row) && !thumbnails[size_t(row)].isNull(); }

QImage CThumbList::Thumbnail(int row) const { return Entry(row) ? thumbnails[size_t(row)] : QImage(); }
