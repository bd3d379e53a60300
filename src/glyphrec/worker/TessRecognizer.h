#pragma once

#include "../common/WorkerProtocol.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace glyphrec {

// Keeps one Tesseract instance loaded for as long as the helper process lives, so that the
// engine's frequent restarts cost nothing; it is loaded again only when the data folder,
// the languages or the variables change.
class CTessRecognizer {
public:
    CTessRecognizer();
    ~CTessRecognizer();

    // On failure returns false and fills error (code from glyphrec.h).
    bool Recognize(const RecognizeRequest& request, std::vector<RecognizedLine>& lines,
                   ErrorReply& error);

private:
    bool EnsureLoaded(const RecognizeRequest& request, ErrorReply& error);

    std::unique_ptr<tesseract::TessBaseAPI> api;
    std::string loadedKey;
};

} // namespace glyphrec
