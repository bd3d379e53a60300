#pragma once

#include <QString>

class CCommandTarget;

// What the application object needs of the document: the status panes after an image
// operation, the recognised texts after a recognition batch, the save-modified step before a
// restart, and opening files. The document implements it.
class CAppDocument {
public:
    virtual ~CAppDocument() = default;

    virtual void UpdateStatusPanes(int code) = 0;
    // The text recognised for the picture at `path`; a path without one gets an empty entry.
    virtual QString RecognizedTextOf(const QString& path) = 0;
    // Lets the user save modified work; false when the user cancelled.
    virtual bool SaveModified() = 0;
    // Before the program closes or restarts: offers recognised texts the user edited and has
    // not saved as a file; false when the user chose to stay.
    virtual bool OfferUnsavedRecognizedTexts() = 0;
    virtual bool NewDocument() = 0;
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // The picture prompt in open mode; empty when cancelled.
    virtual QString PromptForPictureToOpen() = 0;
    // The document's own commands, routed after the active view's.
    virtual const CCommandTarget* CommandTarget() const = 0;
};
