#pragma once

#include "../common/FrameChannel.h"
#include "../common/WorkerProtocol.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace glyphrec {

// One glyphrec-worker process and the socket to it. A worker that crashed, hung or spoke
// nonsense is marked broken and is never used again.
class CWorkerProcess {
public:
    ~CWorkerProcess();
    CWorkerProcess(const CWorkerProcess&) = delete;
    CWorkerProcess& operator=(const CWorkerProcess&) = delete;

    // Starts the worker program at path; null with error on failure.
    static std::unique_ptr<CWorkerProcess> Spawn(const std::string& path, std::string& error);

    // Sends a request and waits for its answer until the deadline. On failure fills code and
    // message (codes of glyphrec.h); the worker is then broken unless the recogniser itself
    // reported the error.
    bool Recognize(const RecognizeRequest& request, CFrameChannel::Clock::time_point deadline,
                   std::vector<RecognizedLine>& lines, std::vector<RecognizedWord>& words,
                   int& code, std::string& message);

    // The two halves of Recognize, for driving two workers at once.
    bool SendRequest(const std::vector<uint8_t>& encoded, CFrameChannel::Clock::time_point deadline,
                     int& code, std::string& message);
    // A recognition's reply is its lines followed by its words.
    bool ReceiveReply(CFrameChannel::Clock::time_point deadline, std::vector<RecognizedLine>& lines,
                      std::vector<RecognizedWord>& words, int& code, std::string& message);

    // Still running and not broken, with nothing unexpected waiting on the socket.
    bool Usable();
    bool Broken() const { return broken; }
    int SocketFd() const { return socketFd; }
    pid_t Pid() const { return pid; }

private:
    CWorkerProcess(pid_t pid, int socketFd) : pid(pid), socketFd(socketFd), channel(socketFd) {}
    bool Fail(CFrameChannel::Status status, int& code, std::string& message);
    std::string DescribeEnd();
    void Stop();

    pid_t pid;
    int socketFd;
    CFrameChannel channel;
    bool broken = false;
    bool reaped = false;
};

} // namespace glyphrec
