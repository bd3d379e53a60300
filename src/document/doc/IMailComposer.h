#pragma once

#include <QString>

// Opens the desktop's mail composer with a file attached. Called on a worker thread: an
// implementation must not touch widgets.
class IMailComposer {
public:
    virtual ~IMailComposer() = default;
    virtual bool Compose(const QString& attachment) = 0;
};
