#pragma once

#include <QStringList>

#include <memory>

class QMimeData;

// The payload of files dragged out to other programs: one file URL per path
// (text/uri-list), which file managers, mail programs and editors accept.
std::unique_ptr<QMimeData> BuildFileDragData(const QStringList& paths);
