#pragma once

#include <QString>
#include <QStringList>

// What the recognition workflow needs of the document and the panes around it.
class IRecognitionDocument {
public:
    virtual ~IRecognitionDocument() = default;

    // Every picture met during the run.
    virtual QStringList AllPictures() const = 0;
    // Puts a new thumbnail strip listing these pictures in place of the current one, sorts and
    // draws it; returns its list in the sorted order.
    virtual QStringList ReplaceThumbnailList(const QStringList& paths) = 0;
    // Opens the picture; an empty path closes the shown one.
    virtual void OpenPicturePath(const QString& path) = 0;
    virtual void ShowRecognitionPane(bool show) = 0;
    virtual void SetRecognitionText(const QString& text) = 0;
};
