#include "base/ProcessRunner.h"

#include "base/SystemError.h"

#include <QFile>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (c == u'\\' && i + 1 < commandLine.size() && commandLine[i + 1] == u'"') {
            current.append(u'"');
            inArgument = true;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

namespace {

int WaitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Reads the errno that a child writes when exec fails; 0 when the pipe closes on a
// successful exec.
int ReadExecError(int fd) {
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Only async-signal-safe calls from here on: the parent may have other threads.
[[noreturn]] void ExecChild(char* const* argv, int errorFd, int nullFd) {
    if (nullFd >= 0) {
        ::dup2(nullFd, STDIN_FILENO);
        ::dup2(nullFd, STDOUT_FILENO);
        ::dup2(nullFd, STDERR_FILENO);
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaultAction, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] ssize_t written = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

} // namespace

CProcessRunner::Result CProcessRunner::Start(const QString& program, const QStringList& arguments, bool hidden,
                                             bool wait) {
    Result result;
    if (program.isEmpty()) {
        result.error = ENOENT;
        return result;
    }
    std::vector<QByteArray> encoded;
    encoded.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        encoded.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& bytes : encoded)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    const int nullFd = hidden ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;

    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errorPipe[0]);
        if (wait)
            ExecChild(argv.data(), errorPipe[1], nullFd);
        // Not waited for: a grandchild in its own session runs the program, so it outlives
        // us and we leave no zombie behind.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ExecChild(argv.data(), errorPipe[1], nullFd);
        }
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t written = ::write(errorPipe[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(errorPipe[1]);
    if (nullFd >= 0)
        ::close(nullFd);
    if (child < 0) {
        ::close(errorPipe[0]);
        result.error = forkError;
        return result;
    }

    const int execError = ReadExecError(errorPipe[0]);
    ::close(errorPipe[0]);
    if (!wait || execError != 0) {
        // The intermediate child (or the failed one) ends at once; reap it.
        WaitForChild(child);
    }
    if (execError != 0) {
        result.error = execError;
        return result;
    }
    result.started = true;
    if (wait)
        result.exitCode = WaitForChild(child);
    return result;
}

int RunProgram(CMessageBoxHost& host, const QString& program, const QString& commandLine, bool hidden, bool wait,
               bool report) {
    const CProcessRunner::Result result = CProcessRunner::Start(program, SplitCommandLine(commandLine), hidden, wait);
    if (!result.started) {
        if (report) {
            errno = result.error;
            ShowLastError(host, QStringLiteral("CreateProcess"));
        }
        errno = result.error;
        return -1;
    }
    return wait ? result.exitCode : 0;
}
