// The mouse tools: one is active at a time, and choosing it again turns it off.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/IImageView.h"
#include "platform/commands/CommandIds.h"

void COrdaneDoc::ResetTool() {
    if (!imageView)
        return;
    if (currentTool == static_cast<unsigned>(CommandId::ToolLasso)) {
        lassoCount = 0;
        imageView->StopLassoAnimation();
        imageView->Repaint(true);
    }
    if (currentTool == static_cast<unsigned>(CommandId::ToolSelect) ||
        currentTool == static_cast<unsigned>(CommandId::ToolAreaRecognition) ||
        currentTool == static_cast<unsigned>(CommandId::ToolAreaRecognition2)) {
        imageView->ClearSelectionRects();
        imageView->Repaint(true);
    }
}

void COrdaneDoc::SelectTool(int id) {
    ResetTool();
    currentTool = currentTool == static_cast<unsigned>(id) ? 0u : static_cast<unsigned>(id);
}
