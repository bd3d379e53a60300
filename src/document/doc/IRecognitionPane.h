#pragma once

#include <QString>

// The editable text of the recognition pane under the picture.
class IRecognitionPane {
public:
    virtual ~IRecognitionPane() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};
