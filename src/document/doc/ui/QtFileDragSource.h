#pragma once

#include "document/doc/IFileDragSource.h"

class QObject;

// Runs the drag with the toolkit; the drag belongs to `source` (the widget it starts from).
class CQtFileDragSource : public IFileDragSource {
public:
    explicit CQtFileDragSource(QObject* source = nullptr) : source(source) {}
    void SetSource(QObject* newSource) { source = newSource; }
    Qt::DropAction Run(std::unique_ptr<QMimeData> data, Qt::DropActions actions) override;

private:
    QObject* source;
};
