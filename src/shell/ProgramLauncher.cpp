/*
 * Passes the launch to CProcessRunner and splits its result into the return value and `error`,
 * which is written on success too.
 */
#include "shell/ProgramLauncher.h"

#include "base/ProcessRunner.h"

bool CSystemProgramLauncher::StartDetached(const QString& program, const QStringList& arguments, int& error) {
    const CProcessRunner::Result result = CProcessRunner::Start(program, arguments, false, false);
    error = result.error;
    return result.started;
}
