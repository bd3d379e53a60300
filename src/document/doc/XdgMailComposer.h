#pragma once

#include "document/doc/IMailComposer.h"

#include <QObject>

// The desktop's mail composer through xdg-email, started with an argument list (never a
// shell). It is not waited for: it reports back through the event loop when it ends, and its
// exit status tells whether a mail program took the message.
class CXdgMailComposer : public IMailComposer {
public:
    // `program` empty: xdg-email found on the search path.
    explicit CXdgMailComposer(QString program = {});
    // Helpers still running are stopped without reporting; the mail programs they started
    // keep running on their own.
    ~CXdgMailComposer() override;
    CXdgMailComposer(const CXdgMailComposer&) = delete;
    CXdgMailComposer& operator=(const CXdgMailComposer&) = delete;

    void Compose(const QString& attachment, std::function<void()> failed) override;
    // The program that will be started; empty when xdg-email is not installed.
    QString Program() const;
    // Helpers started and not yet ended.
    int RunningCount() const;

private:
    QString program;
    QObject processes; // parent of the running helpers
};
