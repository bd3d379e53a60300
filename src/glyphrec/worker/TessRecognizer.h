#pragma once

#include "../common/WorkerProtocol.h"
#include "PageStraightening.h"

#include <memory>
#include <string>
#include <vector>

struct Pix;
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
    // Loads the request's language data unless it is loaded already (its picture, if any,
    // is not read); false when it cannot be loaded.
    bool Load(const RecognizeRequest& request);
    // The words of the last successful Recognize, of the reading whose lines it returned.
    const std::vector<RecognizedWord>& Words() const { return words; }

private:
    // Where the recognised picture lies in the caller's: enlarged by scale after it was
    // straightened, if it was.
    struct Placement {
        double scale;
        bool straightened;
        PageGeometry geometry;
        int width;
        int height;
    };
    bool EnsureLoaded(const RecognizeRequest& request, ErrorReply& error);
    // One recognition of the picture with a page layout; the lines and the mean confidence.
    bool RecognizeAs(Pix* pix, int pageSegMode, uint32_t resolution, const Placement& placement,
                     std::vector<RecognizedLine>& lines, int& confidence);

    std::unique_ptr<tesseract::TessBaseAPI> api;
    std::vector<RecognizedWord> words;
    std::string loadedKey;
};

} // namespace glyphrec
