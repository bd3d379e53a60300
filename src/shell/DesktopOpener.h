#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QUrl;

// Hands a file or web location to the desktop's handler. The desktop's opener (xdg-open)
// only finds out later that no program can show the location (no web browser installed), so
// it is run on its own and watched: when it ends soon with a failure, `failed` runs then.
// Without the opener, Qt's own handling decides at once.
class CDesktopOpener : public QObject {
    Q_OBJECT
public:
    // A handler that fails later than this is taken for a program the user has closed.
    static constexpr int kFailureWindowMilliseconds = 15000;

    // `searchPath`: where the opener is looked for (folders separated by ':'); empty: PATH.
    explicit CDesktopOpener(QString searchPath = {}, QObject* parent = nullptr);

    // False when the location could not even be handed over.
    bool Open(const QUrl& url, std::function<void()> failed);

private:
    QString searchPath;
};
