/*
 * Turns local paths into a drag payload of file URLs; empty paths are skipped, and the order is
 * kept.
 */
#include "document/doc/FileDragData.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

std::unique_ptr<QMimeData> BuildFileDragData(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(path));
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
