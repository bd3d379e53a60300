/*
 * Turns recognised lines into a singly linked list of C structs, releases such a list, and joins
 * its texts into one string. Nodes and texts come from calloc and malloc, so FreeResultList must
 * release them with free. A build that fails midway frees what it has made so far and returns
 * null, so the caller gets either the whole list or nothing.
 */
#include "ResultList.h"

#include "CodePage.h"

#include <cstdlib>
#include <cstring>

namespace glyphrec {

void FreeResultList(GR_ResultNode* list)
{
    while (list) {
        GR_ResultNode* next = list->next;
        std::free(list->text);
        std::free(list);
        list = next;
    }
}

GR_ResultNode* BuildResultList(const std::vector<RecognizedLine>& lines, int offsetX, int offsetY,
                               bool utf8, bool& ok)
{
    ok = true;
    GR_ResultNode* head = nullptr;
    GR_ResultNode** tail = &head;
    int32_t lineIndex = 0;
    for (const RecognizedLine& line : lines) {
        std::string text;
        if (utf8)
            text = line.text;
        // Zeroed memory leaves next null, which ends the list, and gives paragraph breaks an empty
        // box.
        auto* node = static_cast<GR_ResultNode*>(std::calloc(1, sizeof(GR_ResultNode)));
        if (!node || (!utf8 && !Utf8ToGb18030(line.text, text)) ||
            !(node->text = static_cast<char*>(std::malloc(text.size() + 1)))) {
            std::free(node);
            FreeResultList(head);
            ok = false;
            return nullptr;
        }
        std::memcpy(node->text, text.c_str(), text.size() + 1);
        node->kind = line.kind == 1 ? GR_NODE_PARAGRAPH_BREAK : GR_NODE_LINE;
        if (node->kind == GR_NODE_LINE) {
            node->left = line.left + offsetX;
            node->top = line.top + offsetY;
            node->right = line.right + offsetX;
            node->bottom = line.bottom + offsetY;
            // Breaks do not use up a number: text, break, text become 0, -1, 1.
            node->lineIndex = lineIndex++;
            node->wordCount = static_cast<int32_t>(line.wordCount);
            node->confidence = line.confidence;
        } else {
            node->lineIndex = -1;
        }
        *tail = node;
        tail = &node->next;
    }
    return head;
}

std::string JoinedText(const GR_ResultNode* list)
{
    std::string text;
    for (; list; list = list->next) {
        if (list->text)
            text += list->text;
        // Each node ends its line, the last one too.
        text += '\n';
    }
    return text;
}

} // namespace glyphrec
