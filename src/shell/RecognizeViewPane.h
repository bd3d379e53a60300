#pragma once

#include "document/doc/IRecognitionPane.h"

class CRecognizeView;

// Lets the document reach the recognition pane widget through its narrow interface.
class CRecognizeViewPane : public IRecognitionPane {
public:
    explicit CRecognizeViewPane(CRecognizeView& view) : view(view) {}
    QString Text() const override;
    void SetText(const QString& text, const QString& owner) override;
    QString TextOwner() const override;
    bool IsEdited() const override;
    void MarkSaved() override;

private:
    CRecognizeView& view;
};
