// glyphrec-worker: runs recognitions for the glyphrec library, one request at a time, over the
// socket it inherits as descriptor 3. It lives until the library closes that socket.
#include "../common/FrameChannel.h"
#include "../common/WorkerProtocol.h"
#include "../glyphrec.h"
#include "TessRecognizer.h"

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>

using namespace glyphrec;

int main(int argc, char** argv)
{
    constexpr int kSocketFd = 3;
    struct stat info {};
    // Descriptor 3 must already be an open socket; a start by hand fails here with exit code 2
    // before the engine object is created.
    if (argc != 2 || std::string(argv[1]) != "--serve" || fstat(kSocketFd, &info) != 0 ||
        !S_ISSOCK(info.st_mode)) {
        std::fprintf(stderr, "glyphrec-worker is started by the glyphrec library only.\n");
        return 2;
    }
    // Without this, writing to a socket the library has closed would kill the process; ignored,
    // the failure can come back as a send status.
    std::signal(SIGPIPE, SIG_IGN);

    CFrameChannel channel(kSocketFd);
    // Lives outside the loop so that the loaded engine carries over from one request to the next.
    CTessRecognizer recognizer;
    const auto forever = CFrameChannel::Clock::time_point::max();
    for (;;) {
        uint32_t type = 0;
        std::vector<uint8_t> payload;
        if (channel.Receive(type, payload, forever) != CFrameChannel::Status::Ok)
            return 0; // the library went away
        RecognizeRequest request;
        // The type is tested first, so a payload of another kind is not decoded. The sender gets
        // an error reply and the loop goes on with the next frame.
        if (type != kRecognizeRequest || !Decode(payload, request)) {
            channel.Send(kErrorReply, Encode(ErrorReply{GR_ERR_PROTOCOL, "Malformed request."}),
                         forever);
            continue;
        }
        // Gives the request's raw bytes back before the long recognition; clear alone would keep
        // the capacity.
        payload.clear();
        payload.shrink_to_fit();
        std::vector<RecognizedLine> lines;
        ErrorReply error;
        const bool ok = recognizer.Recognize(request, lines, error);
        auto status = ok ? channel.Send(kRecognizeReply, Encode(lines), forever)
                         : channel.Send(kErrorReply, Encode(error), forever);
        // A success is answered by two frames, lines first and words second, a failure by one
        // error frame. The words must be encoded before the next Recognize replaces them.
        if (ok && status == CFrameChannel::Status::Ok)
            status = channel.Send(kWordsReply, Encode(recognizer.Words()), forever);
        if (status != CFrameChannel::Status::Ok)
            return 0;
    }
}
