/*
 * Runs xdg-open as a child process for each location. A process that cannot start makes Open
 * return false; one that exits badly within the failure window runs the callback later, after Open
 * has returned true. Where xdg-open is not found, the result comes from QDesktopServices and the
 * callback is never used.
 */
#include "shell/DesktopOpener.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

CDesktopOpener::CDesktopOpener(QString path, QObject* parent) : QObject(parent), searchPath(std::move(path)) {}

bool CDesktopOpener::Open(const QUrl& url, std::function<void()> failed) {
    const QStringList folders = searchPath.isEmpty() ? QStringList() : searchPath.split(u':');
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"), folders);
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Shared with the handler below, which runs after this function has returned.
    auto started = std::make_shared<QElapsedTimer>();
    connect(process, &QProcess::finished, this,
            [process, started, failed](int exitCode, QProcess::ExitStatus status) {
                const bool soon = started->elapsed() < kFailureWindowMilliseconds;
                if ((status != QProcess::NormalExit || exitCode != 0) && soon && failed)
                    failed();
                process->deleteLater();
            });
    started->start();
    process->start();
    if (!process->waitForStarted()) {
        // A failed start is told by the return value alone, so the handler must not run too.
        process->disconnect(this);
        process->deleteLater();
        return false;
    }
    return true;
}
