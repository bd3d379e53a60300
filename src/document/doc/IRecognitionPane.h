#pragma once

#include <QString>

// The editable text of the recognition pane under the picture. The pane remembers which
// picture its text belongs to: after a batch it shows the first chosen picture's text while
// another picture may be shown above it.
class IRecognitionPane {
public:
    virtual ~IRecognitionPane() = default;
    virtual QString Text() const = 0;
    // Shows `text` as the text of the picture at `owner` (empty: of no picture); the text
    // counts as not edited.
    virtual void SetText(const QString& text, const QString& owner) = 0;
    virtual QString TextOwner() const = 0;
    // The user changed the text (typed, pasted, dropped, undid) since it was set or saved.
    virtual bool IsEdited() const = 0;
    // The text as it stands has been saved as a file.
    virtual void MarkSaved() = 0;
};
