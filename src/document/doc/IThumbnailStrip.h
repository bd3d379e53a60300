#pragma once

#include "document/doc/PictureEntry.h"

#include <QString>

#include <vector>

// What the document needs of the thumbnail strip, which owns the list it shows.
class IThumbnailStrip {
public:
    virtual ~IThumbnailStrip() = default;

    virtual QString ItemPath(int index) const = 0; // empty when out of range
    virtual std::vector<int> SelectedItems() const = 0; // ascending; the first is the chosen one
    virtual int CurrentIndex() const = 0;
    virtual int ItemCount() const = 0;
    // Selects the item and scrolls it into view.
    virtual void SelectItem(int index) = 0;
    // Makes the item current and opens its picture through the document. False when the
    // document kept its picture (its changes could not be saved); the strip then stays on it.
    virtual bool OpenItem(int index) = 0;
    // The path of the item after / before the selected one, which becomes selected when
    // `select` is set; empty when there is none.
    virtual QString NextPath(bool select) = 0;
    virtual QString PreviousPath(bool select) = 0;
    // Appends the file and draws its thumbnail.
    virtual void AddPicture(const QString& path) = 0;
    // Replaces the list by these pictures of one folder.
    virtual void FillFromFolder(const std::vector<PictureEntry>& entries) = 0;
    virtual void SortEntries() = 0;
    // Empties the list: a search that matched no picture shows none.
    virtual void Clear() = 0;
    // Thumbnails are still being drawn.
    virtual bool IsLoading() const = 0;
};
