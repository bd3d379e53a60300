#include "document/doc/ui/QtFileDragSource.h"

#include <QDrag>
#include <QMimeData>

Qt::DropAction CQtFileDragSource::Run(std::unique_ptr<QMimeData> data, Qt::DropActions actions) {
    if (!source)
        return Qt::IgnoreAction;
    auto* drag = new QDrag(source); // owned by the source; it takes the payload
    drag->setMimeData(data.release());
    return drag->exec(actions, Qt::CopyAction);
}
