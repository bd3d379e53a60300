#pragma once

#include <QString>

#include <functional>

// Opens the desktop's mail composer with a file attached. Compose returns at once: a mail
// program may stay in the foreground until the user closes it, and nothing may wait for it on
// the user-interface thread. `failed` is called later on the calling thread when no mail
// program could be started; it is never called once the composer is gone.
class IMailComposer {
public:
    virtual ~IMailComposer() = default;
    virtual void Compose(const QString& attachment, std::function<void()> failed) = 0;
};
