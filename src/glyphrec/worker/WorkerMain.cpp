// glyphrec-worker: runs recognitions for the glyphrec library, one request at a time, over the
// socket it inherits as descriptor 3. It lives until the library closes that socket.
#include "../common/FrameChannel.h"
#include "../common/WorkerProtocol.h"
#include "../glyphrec.h"
#include "TessRecognizer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphrec;

namespace {

// For tests of how the library copes with a helper that dies or hangs in the middle of a
// picture: with GLYPHREC_WORKER_HOLD naming a folder, the helper announces every request it
// has taken in "<folder>/<pid>.hold" (the picture's width and height) and stops itself until
// it is continued or killed; it removes the note when it goes on.
void HoldIfAsked(const RecognizeRequest& request)
{
    const char* folder = std::getenv("GLYPHREC_WORKER_HOLD");
    if (!folder || !*folder)
        return;
    const std::string note = std::string(folder) + "/" + std::to_string(getpid()) + ".hold";
    const std::string partial = note + ".part";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%u %u\n", request.width, request.height);
        std::fclose(file);
        std::rename(partial.c_str(), note.c_str());
    }
    raise(SIGSTOP);
    std::remove(note.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int kSocketFd = 3;
    struct stat info {};
    if (argc != 2 || std::string(argv[1]) != "--serve" || fstat(kSocketFd, &info) != 0 ||
        !S_ISSOCK(info.st_mode)) {
        std::fprintf(stderr, "glyphrec-worker is started by the glyphrec library only.\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    CFrameChannel channel(kSocketFd);
    CTessRecognizer recognizer;
    const auto forever = CFrameChannel::Clock::time_point::max();
    for (;;) {
        uint32_t type = 0;
        std::vector<uint8_t> payload;
        if (channel.Receive(type, payload, forever) != CFrameChannel::Status::Ok)
            return 0; // the library went away
        RecognizeRequest request;
        if (type == kLoadRequest) {
            // Unanswered, so whatever it held cannot put the replies out of step.
            if (Decode(payload, request))
                recognizer.Load(request);
            continue;
        }
        if (type != kRecognizeRequest || !Decode(payload, request)) {
            channel.Send(kErrorReply, Encode(ErrorReply{GR_ERR_PROTOCOL, "Malformed request."}),
                         forever);
            continue;
        }
        payload.clear();
        payload.shrink_to_fit();
        HoldIfAsked(request);
        std::vector<RecognizedLine> lines;
        ErrorReply error;
        const bool ok = recognizer.Recognize(request, lines, error);
        auto status = ok ? channel.Send(kRecognizeReply, Encode(lines), forever)
                         : channel.Send(kErrorReply, Encode(error), forever);
        if (ok && status == CFrameChannel::Status::Ok)
            status = channel.Send(kWordsReply, Encode(recognizer.Words()), forever);
        if (status != CFrameChannel::Status::Ok)
            return 0;
    }
}
