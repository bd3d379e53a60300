#include "document/doc/XdgMailComposer.h"

#include "shell/ProcessRunner.h"

#include <QFileInfo>
#include <QStandardPaths>

CXdgMailComposer::CXdgMailComposer(QString programPath) : program(std::move(programPath)) {}

QString CXdgMailComposer::Program() const {
    return program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email")) : program;
}

bool CXdgMailComposer::Compose(const QString& attachment) {
    const QString executable = Program();
    if (executable.isEmpty())
        return false;
    // An absolute path can never be taken for an option.
    const QStringList arguments = {QStringLiteral("--attach"), QFileInfo(attachment).absoluteFilePath()};
    const CProcessRunner::Result result = CProcessRunner::Start(executable, arguments, true, true);
    return result.started && result.exitCode == 0;
}
