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
    bool Recognize(const std::vector<uint8_t>& encodedRequest, CFrameChannel::Clock::time_point deadline,
                   std::vector<RecognizedLine>& lines, std::vector<RecognizedWord>& words,
                   int& code, std::string& message);

    // Asks an idle worker to load the request's language data ahead of its first picture
    // (the request's picture, if any, is not sent). False when it could not be sent; the
    // worker is then broken.
    bool Preload(const RecognizeRequest& request, CFrameChannel::Clock::time_point deadline);

    // A recognition driven without ever blocking, so that one thread keeps several workers
    // busy and a worker that hangs holds up nobody else: Begin queues the request; every time
    // poll reports the events asked for by Events(), Pump moves what it can.
    enum class Pumped { Pending, Replied, Failed };
    void Begin(std::vector<uint8_t> encodedRequest);
    short Events() const;
    // Replied: the worker's answer is in lines and words, or, when the recogniser itself
    // failed, false in `recognised` with its code and message. Failed: the worker is broken
    // (code and message say how).
    Pumped Pump(bool& recognised, std::vector<RecognizedLine>& lines, std::vector<RecognizedWord>& words,
                int& code, std::string& message);
    // The request ran past its deadline: the worker is stopped and broken.
    void TimedOut(int& code, std::string& message);

    // Still running and not broken, with nothing unexpected waiting on the socket.
    bool Usable();
    bool Broken() const { return broken; }
    int SocketFd() const { return socketFd; }
    pid_t Pid() const { return pid; }

private:
    CWorkerProcess(pid_t pid, int socketFd) : pid(pid), socketFd(socketFd), channel(socketFd) {}
    bool SendRequest(const std::vector<uint8_t>& encoded, CFrameChannel::Clock::time_point deadline,
                     int& code, std::string& message);
    // A recognition's reply is its lines followed by its words.
    bool ReceiveReply(CFrameChannel::Clock::time_point deadline, std::vector<RecognizedLine>& lines,
                      std::vector<RecognizedWord>& words, int& code, std::string& message);
    bool Fail(CFrameChannel::Status status, int& code, std::string& message);
    bool ParseReply(bool& complete, bool& recognised, std::vector<RecognizedLine>& lines,
                    std::vector<RecognizedWord>& words, int& code, std::string& message);
    std::string DescribeEnd();
    void Stop();

    pid_t pid;
    int socketFd;
    CFrameChannel channel;
    bool broken = false;
    bool reaped = false;
    uint8_t outgoingHeader[8] = {}; // of the frame Begin queued
    std::vector<uint8_t> outgoing;  // its payload, until it is sent
    size_t sent = 0;                // of the header and the payload
    bool sending = false;
    std::vector<uint8_t> incoming; // what arrived of the reply so far
};

} // namespace glyphrec
