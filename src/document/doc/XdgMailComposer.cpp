#include "document/doc/XdgMailComposer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

CXdgMailComposer::CXdgMailComposer(QString programPath) : program(std::move(programPath)) {}

CXdgMailComposer::~CXdgMailComposer() {
    // A helper killed here would otherwise report a failure into an object that is gone. It
    // is only reaped: the mail program it started is a process of its own and stays.
    for (QProcess* process : processes.findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    }
}

QString CXdgMailComposer::Program() const {
    return program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email")) : program;
}

int CXdgMailComposer::RunningCount() const {
    return static_cast<int>(processes.findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly).size());
}

void CXdgMailComposer::Compose(const QString& attachment, std::function<void()> failed) {
    const QString executable = Program();
    if (executable.isEmpty()) {
        // Reported from the event loop like every other outcome.
        if (failed)
            QTimer::singleShot(0, &processes, std::move(failed));
        return;
    }
    auto* process = new QProcess(&processes);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto report = [process, failed = std::move(failed)](bool ok) {
        process->disconnect();
        process->deleteLater();
        if (!ok && failed)
            failed();
    };
    QObject::connect(process, &QProcess::finished, &processes, [report](int exitCode, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && exitCode == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, &processes, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false);
    });
    // An absolute path can never be taken for an option.
    process->start(executable, {QStringLiteral("--attach"), QFileInfo(attachment).absoluteFilePath()});
}
