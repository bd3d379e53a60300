/*
 * Runs one helper process on the far end of a socket pair and exchanges framed requests and
 * replies with it. Recognize is the blocking way: it sends the request and reads the two reply
 * frames against one deadline. Begin and Pump do the same in small steps: Begin stores the frame,
 * and Pump sends what the socket takes, collects what has arrived and lets ParseReply judge
 * whether the reply is whole. Channel errors go through Fail, which marks the worker broken, words
 * the message and then stops the process. Nothing resets the broken mark, so a broken worker can
 * only be dropped.
 */
#include "WorkerProcess.h"

#include "../glyphrec.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace glyphrec {

namespace {

// The number under which the helper finds its end of the socket, the first one after standard
// input, output and error.
constexpr int kWorkerSocketFd = 3;

// The caller's environment with the recogniser's threads limited to one: several OpenMP
// threads per recognition only fight over the cores of a small machine.
std::vector<std::string> WorkerEnvironment()
{
    std::vector<std::string> env;
    // The 17 characters compared include the '=', so a longer variable name with the same
    // beginning is kept. The inherited value is dropped because, with two entries, it would be up
    // to the reader which one counts.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "OMP_THREAD_LIMIT=", 17) != 0)
            env.emplace_back(*e);
    env.emplace_back("OMP_THREAD_LIMIT=1");
    return env;
}

} // namespace

std::unique_ptr<CWorkerProcess> CWorkerProcess::Spawn(const std::string& path, std::string& error)
{
    if (access(path.c_str(), X_OK) != 0) {
        error = "The recognition helper program " + path + " cannot be run: " + std::strerror(errno);
        return nullptr;
    }
    int fds[2];
    // Close-on-exec keeps both ends out of other programs this process starts meanwhile; a stray
    // copy there would hold the socket open and hide the end of the helper.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        error = std::string("Cannot create a socket for the recognition helper: ") +
                std::strerror(errno);
        return nullptr;
    }
    // dup2 onto the same number would keep close-on-exec set.
    if (fds[1] == kWorkerSocketFd) {
        // When 3 was free in this process, socketpair may hand it out as the helper's end. The
        // copy gets 4 or above, so the dup2 in the child makes a new descriptor 3 that stays open
        // across exec.
        const int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, kWorkerSocketFd + 1);
        close(fds[1]);
        fds[1] = moved;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they are added. The dup2 has to come before the
    // closing of 4 and above, since the end it copies from usually lies in that range. Standard
    // output and error stay those of the caller.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kWorkerSocketFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerSocketFd + 1);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A signal mask and ignored signals survive exec, so the helper would otherwise inherit
    // whatever the calling thread had blocked or the program ignores.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> env = WorkerEnvironment();
    // These pointers refer into the strings of env, which must neither change nor go away before
    // posix_spawn returns.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = "glyphrec-worker", arg1 = "--serve";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Our copy of the helper's end must go, whether or not the start succeeded: while it is open,
    // the death of the helper would never show as end of stream on fds[0].
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = "Cannot start the recognition helper program " + path + ": " + std::strerror(rc);
        return nullptr;
    }
    return std::unique_ptr<CWorkerProcess>(new CWorkerProcess(pid, fds[0]));
}

CWorkerProcess::~CWorkerProcess()
{
    Stop();
}

// Calling it again does nothing, as socketFd is then -1 and reaped is set. The reaped check
// matters: once the process has been collected, its pid may belong to another process, which the
// kill would hit.
void CWorkerProcess::Stop()
{
    if (socketFd >= 0) {
        close(socketFd);
        socketFd = -1;
    }
    if (!reaped) {
        // An idle worker would end on the closed socket by itself; a busy or hung one would not.
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
    }
}

// Collects the exit status if it can, trying up to 200 times 10 ms apart, about two seconds. A
// helper killed by signal 9 is reported as crashed with that number. If it is still running
// afterwards, or waitpid fails, the general message at the end is used and collecting it is left
// to Stop.
std::string CWorkerProcess::DescribeEnd()
{
    // The socket closes a moment before the process is gone; give it a little time.
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        else if (done < 0 && errno == EINTR)
            done = 0;
    }
    if (done == pid) {
        reaped = true;
        if (WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            return "The recognition helper process crashed (signal " + std::to_string(sig) + ", " +
                   strsignal(sig) + ").";
        }
        if (WIFEXITED(status))
            return "The recognition helper process ended unexpectedly (exit code " +
                   std::to_string(WEXITSTATUS(status)) + ").";
    }
    return "The recognition helper process stopped answering.";
}

// The message is made before Stop on purpose: Stop kills and collects the process, after which
// DescribeEnd could no longer learn how it ended, and its system calls could overwrite the errno
// used in the default case. The result is always false, so callers can return it directly.
bool CWorkerProcess::Fail(CFrameChannel::Status status, int& code, std::string& message)
{
    broken = true;
    switch (status) {
    case CFrameChannel::Status::Closed:
        code = GR_ERR_WORKER_DIED;
        message = DescribeEnd();
        break;
    case CFrameChannel::Status::Timeout:
        code = GR_ERR_TIMEOUT;
        message = "The recognition took too long; the recognition helper process was stopped.";
        break;
    case CFrameChannel::Status::TooLarge:
        code = GR_ERR_PROTOCOL;
        message = "A message to or from the recognition helper process was too large.";
        break;
    default:
        code = GR_ERR_PROTOCOL;
        message = std::string("The connection to the recognition helper process failed: ") +
                  std::strerror(errno);
        break;
    }
    Stop();
    return false;
}

bool CWorkerProcess::SendRequest(const std::vector<uint8_t>& encoded,
                                 CFrameChannel::Clock::time_point deadline, int& code,
                                 std::string& message)
{
    if (broken || socketFd < 0) {
        code = GR_ERR_WORKER_DIED;
        message = "The recognition helper process is gone.";
        return false;
    }
    const auto status = channel.Send(kRecognizeRequest, encoded, deadline);
    return status == CFrameChannel::Status::Ok || Fail(status, code, message);
}

// Both frames share the one deadline. When the result is false, lines may already have been filled
// from the first frame, so only a true result makes the output valid.
bool CWorkerProcess::ReceiveReply(CFrameChannel::Clock::time_point deadline,
                                  std::vector<RecognizedLine>& lines,
                                  std::vector<RecognizedWord>& words, int& code,
                                  std::string& message)
{
    uint32_t type = 0;
    std::vector<uint8_t> payload;
    auto status = channel.Receive(type, payload, deadline);
    if (status != CFrameChannel::Status::Ok)
        return Fail(status, code, message);
    if (type == kRecognizeReply && Decode(payload, lines)) {
        // The words come right behind the lines; a worker that sends no words is as broken
        // as one that sends nonsense, since its next answer would be out of step.
        status = channel.Receive(type, payload, deadline);
        if (status != CFrameChannel::Status::Ok)
            return Fail(status, code, message);
        if (type == kWordsReply && Decode(payload, words))
            return true;
        // The type is cleared so that an error reply arriving in place of the words is not
        // accepted below; it counts as an unreadable answer.
        type = 0;
    }
    ErrorReply error;
    // The recogniser failed but the conversation is still in step, so the worker is not marked
    // broken and can take the next request.
    if (type == kErrorReply && Decode(payload, error)) {
        code = static_cast<int>(error.code);
        message = error.message;
        return false;
    }
    broken = true;
    code = GR_ERR_PROTOCOL;
    message = "The recognition helper process sent an answer that could not be read.";
    Stop();
    return false;
}

bool CWorkerProcess::Recognize(const std::vector<uint8_t>& encodedRequest,
                               CFrameChannel::Clock::time_point deadline,
                               std::vector<RecognizedLine>& lines,
                               std::vector<RecognizedWord>& words, int& code, std::string& message)
{
    return SendRequest(encodedRequest, deadline, code, message) &&
           ReceiveReply(deadline, lines, words, code, message);
}

bool CWorkerProcess::Preload(const RecognizeRequest& request, CFrameChannel::Clock::time_point deadline)
{
    // While a request queued by Begin is partly sent, another frame would land in the middle of
    // it.
    if (broken || socketFd < 0 || sending)
        return false;
    RecognizeRequest settings;
    settings.dataPath = request.dataPath;
    settings.languages = request.languages;
    settings.variables = request.variables;
    // No answer to this request is read; success means only that it was sent.
    const auto status = channel.Send(kLoadRequest, Encode(settings), deadline);
    if (status == CFrameChannel::Status::Ok)
        return true;
    int code = 0;
    std::string message;
    return Fail(status, code, message);
}

void CWorkerProcess::Begin(std::vector<uint8_t> encodedRequest)
{
    outgoing = std::move(encodedRequest);
    const uint32_t header[2] = {kRecognizeRequest, static_cast<uint32_t>(outgoing.size())};
    // Type and size go out as four bytes each, lowest first, whatever the machine's own order. A
    // payload of 300 bytes (0x12C) gives 2C 01 00 00 in bytes 4 to 7.
    for (int i = 0; i < 8; ++i)
        outgoingHeader[i] = static_cast<uint8_t>(header[i / 4] >> (8 * (i % 4)));
    sent = 0;
    sending = true;
    incoming.clear();
}

// Must be asked again after each Pump, because the answer changes once the request has gone out
// completely.
short CWorkerProcess::Events() const { return sending ? POLLOUT : POLLIN; }

// Pump knows no deadline; whoever drives it keeps the time and calls this.
void CWorkerProcess::TimedOut(int& code, std::string& message)
{
    Fail(CFrameChannel::Status::Timeout, code, message);
}

namespace {

// Reads back the byte order Begin writes: 2C 01 00 00 gives 300. The caller makes sure that four
// bytes are there from `at` on.
uint32_t FrameU32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

} // namespace

// False means the bytes can't be a valid reply; true with complete false means more must arrive.
// Nothing is removed from incoming, so each call parses again from its start.
bool CWorkerProcess::ParseReply(bool& complete, bool& recognised, std::vector<RecognizedLine>& lines,
                                std::vector<RecognizedWord>& words, int& code, std::string& message)
{
    complete = false;
    // The frames that have fully arrived: (type, offset of payload, size).
    struct Frame {
        uint32_t type;
        size_t offset, size;
    };
    std::vector<Frame> frames;
    size_t at = 0;
    // With 150 bytes received and a first payload of 100, the first frame ends at 108. If the
    // header there announces 50 bytes, only 34 of them have come, so the loop ends with one frame.
    // The size limit is checked before waiting, so a nonsensical size fails at once.
    while (frames.size() < 2 && incoming.size() - at >= 8) {
        const uint32_t type = FrameU32(incoming, at), size = FrameU32(incoming, at + 4);
        if (size > CFrameChannel::maxPayload)
            return false;
        if (incoming.size() - at - 8 < size)
            break;
        frames.push_back(Frame{type, at + 8, size});
        at += 8 + size;
        if (type != kRecognizeReply)
            break; // an error reply stands alone
    }
    if (frames.empty())
        return true;
    auto payload = [this](const Frame& frame) {
        return std::vector<uint8_t>(incoming.begin() + std::ptrdiff_t(frame.offset),
                                    incoming.begin() + std::ptrdiff_t(frame.offset + frame.size));
    };
    const Frame& first = frames[0];
    if (first.type == kErrorReply) {
        ErrorReply error;
        // Bytes left over after a full reply would be taken for the start of the next one, so they
        // make the reply invalid.
        if (!Decode(payload(first), error) || at != incoming.size())
            return false;
        complete = true;
        recognised = false;
        code = static_cast<int>(error.code);
        message = error.message;
        return true;
    }
    if (first.type != kRecognizeReply || !Decode(payload(first), lines))
        return false;
    if (frames.size() < 2)
        return true;
    // The words come right behind the lines; a worker that sends anything else would be out
    // of step with the next request.
    if (frames[1].type != kWordsReply || !Decode(payload(frames[1]), words) || at != incoming.size())
        return false;
    complete = true;
    recognised = true;
    return true;
}

// Sending comes first, and reading starts only when the whole request is out. Pending means the
// socket would block or the reply is not whole yet; the caller then polls for Events and calls
// again.
CWorkerProcess::Pumped CWorkerProcess::Pump(bool& recognised, std::vector<RecognizedLine>& lines,
                                            std::vector<RecognizedWord>& words, int& code,
                                            std::string& message)
{
    if (broken || socketFd < 0) {
        code = GR_ERR_WORKER_DIED;
        message = "The recognition helper process is gone.";
        return Pumped::Failed;
    }
    constexpr size_t kHeader = sizeof outgoingHeader;
    while (sending && sent < kHeader + outgoing.size()) {
        // The header and the payload in one call, from wherever the last one stopped.
        iovec parts[2];
        int partCount = 0;
        if (sent < kHeader)
            parts[partCount++] = iovec{outgoingHeader + sent, kHeader - sent};
        // `sent` counts header and payload together: at 5, the last 3 header bytes and the whole
        // payload remain; at 20, the payload continues from byte 12.
        const size_t payloadSent = sent > kHeader ? sent - kHeader : 0;
        if (payloadSent < outgoing.size())
            parts[partCount++] = iovec{outgoing.data() + payloadSent, outgoing.size() - payloadSent};
        msghdr frame{};
        frame.msg_iov = parts;
        frame.msg_iovlen = size_t(partCount);
        // MSG_NOSIGNAL turns a write to a dead helper into EPIPE instead of a SIGPIPE that could
        // end the whole program. MSG_DONTWAIT is needed because the socket pair was not created
        // non-blocking.
        const ssize_t n = ::sendmsg(socketFd, &frame, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Pumped::Pending;
        Fail(n < 0 && (errno == EPIPE || errno == ECONNRESET) ? CFrameChannel::Status::Closed
                                                              : CFrameChannel::Status::Failed,
             code, message);
        return Pumped::Failed;
    }
    if (sending) {
        sending = false;
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<uint8_t>().swap(outgoing); // the picture is the largest thing held
    }
    bool closed = false;
    for (;;) {
        constexpr size_t kChunk = 65536;
        const size_t had = incoming.size();
        incoming.resize(had + kChunk);
        const ssize_t n = ::recv(socketFd, incoming.data() + had, kChunk, MSG_DONTWAIT);
        // Cuts the buffer back to what really came: with 100 bytes before and 30 received it ends
        // at 130, and an error (-1) leaves it at 100.
        incoming.resize(had + size_t(std::max<ssize_t>(n, 0)));
        if (n > 0)
            continue;
        // A reset is treated like an orderly close, so a reply that arrived in full before it is
        // still parsed below.
        if (n == 0 || errno == ECONNRESET) {
            closed = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        Fail(CFrameChannel::Status::Failed, code, message);
        return Pumped::Failed;
    }
    bool complete = false;
    if (!ParseReply(complete, recognised, lines, words, code, message)) {
        broken = true;
        code = GR_ERR_PROTOCOL;
        message = "The recognition helper process sent an answer that could not be read.";
        Stop();
        return Pumped::Failed;
    }
    if (closed && !complete) {
        Fail(CFrameChannel::Status::Closed, code, message);
        return Pumped::Failed;
    }
    if (closed) {
        // It answered, then went away: the answer counts, the worker does not.
        broken = true;
        Stop();
    }
    if (!complete)
        return Pumped::Pending;
    // The next reply has to start at the front of an empty buffer.
    incoming.clear();
    return Pumped::Replied;
}

// Never waits: both the poll and the waitpid return at once. A worker found unfit is only marked
// broken here; its socket is closed, and its process ended if need be, when the object is
// destroyed.
bool CWorkerProcess::Usable()
{
    if (broken || socketFd < 0)
        return false;
    pollfd pfd{socketFd, POLLIN, 0};
    int rc;
    while ((rc = poll(&pfd, 1, 0)) < 0 && errno == EINTR) {
    }
    // An idle worker has nothing to say; readable means it closed or misbehaves.
    if (rc != 0) {
        broken = true;
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        // The process has been collected by this call, so Stop must not signal or wait for that
        // pid again.
        reaped = true;
        broken = true;
        return false;
    }
    return true;
}

} // namespace glyphrec
