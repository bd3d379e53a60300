#pragma once

#include "document/doc/PicturePrompt.h"

// Runs the file dialog for a prepared request; false when the user cancelled.
class IPicturePrompt {
public:
    virtual ~IPicturePrompt() = default;
    virtual bool Run(const PicturePromptRequest& request, PicturePromptResult& result) = 0;
};
