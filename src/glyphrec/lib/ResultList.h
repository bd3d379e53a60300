#pragma once

#include "../common/WorkerProtocol.h"
#include "../glyphrec.h"

#include <string>
#include <vector>

namespace glyphrec {

// Builds the caller's result list from recognised lines, texts turned into GB18030 or kept
// in UTF-8; the boxes are moved from region to image coordinates. Null for no lines or on
// failure (ok false).
GR_ResultNode* BuildResultList(const std::vector<RecognizedLine>& lines, int offsetX, int offsetY,
                               bool utf8, bool& ok);

// Releases a list made by BuildResultList.
void FreeResultList(GR_ResultNode* list);

// The lines' texts joined by line ends, in the list's encoding.
std::string JoinedText(const GR_ResultNode* list);

} // namespace glyphrec
