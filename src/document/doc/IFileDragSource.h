#pragma once

#include <Qt>

#include <memory>

class QMimeData;

// Runs a drag with the given payload; returns when the drop is over.
class IFileDragSource {
public:
    virtual ~IFileDragSource() = default;
    virtual Qt::DropAction Run(std::unique_ptr<QMimeData> data, Qt::DropActions actions) = 0;
};
