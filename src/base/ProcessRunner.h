#pragma once

#include <QString>
#include <QStringList>

class CMessageBoxHost;

// Splits a command line into arguments: blanks and tabs separate, double quotes group (an
// empty pair is an empty argument), and \" stands for a literal quote.
QStringList SplitCommandLine(const QString& commandLine);

// Starts programs from an argument list, never through a shell.
class CProcessRunner {
public:
    struct Result {
        bool started = false;
        int error = 0;     // errno of the failed start
        int exitCode = 0;  // when waited for: the exit status, 128 + signal when killed
    };

    // Starts `program` (a path; the search path is not consulted) with `arguments`. A hidden
    // program gets /dev/null for its standard streams. With `wait` the call blocks until the
    // program ends; otherwise the program runs on its own, in its own session, and nothing
    // is left to reap.
    static Result Start(const QString& program, const QStringList& arguments, bool hidden, bool wait);
};

// Starts `program` with the arguments of `commandLine`. Returns the exit code when waiting,
// 0 when not waiting, -1 when it cannot be started (then, with `report`, the system error box
// "CreateProcess" is shown and errno holds the cause).
int RunProgram(CMessageBoxHost& host, const QString& program, const QString& commandLine, bool hidden,
               bool wait, bool report);
