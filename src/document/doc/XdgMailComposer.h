#pragma once

#include "document/doc/IMailComposer.h"

// The desktop's mail composer through xdg-email, started with an argument list (never a
// shell) and waited for; xdg-email returns once the mail program has the message.
class CXdgMailComposer : public IMailComposer {
public:
    // `program` empty: xdg-email found on the search path.
    explicit CXdgMailComposer(QString program = {});
    bool Compose(const QString& attachment) override;
    // The program that will be started; empty when xdg-email is not installed.
    QString Program() const;

private:
    QString program;
};
