#pragma once

#include <QString>

// What the resize dialog's controls hold: the scale, the new width and height as typed, the
// keep-aspect-ratio box and which of the two ways (by scale, by size) is chosen.
struct ResizeFields {
    QString scale;
    QString width;
    QString height;
    bool keepRatio = false;
    bool byScale = true;
};

// The rules of the resize dialog, kept apart from its widgets: how one field follows another
// as the user types, and what OK accepts. Made for a picture of width x height.
class CResizeRules {
public:
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 10.0f;

    CResizeRules(int width, int height);

    // The fields the dialog opens with: by scale, scale 1, the picture's own size.
    ResizeFields Opening() const;
    // The scale edit changed.
    void ScaleEdited(ResizeFields& fields) const;
    // The new width changed, or keep aspect ratio was clicked.
    void WidthEdited(ResizeFields& fields) const;
    // The new height changed.
    void HeightEdited(ResizeFields& fields) const;
    // What OK finds wrong with the fields.
    enum class Refusal { None, Scale, Size };
    // OK. By scale, the scale must read as a number within kMinScale..kMaxScale and gives
    // the size, whatever the size fields were left at; by size, both must be numbers. Either
    // way both sizes must be non-zero. On None the new size.
    Refusal Judge(const ResizeFields& fields, unsigned& newWidth, unsigned& newHeight) const;
    bool Accept(const ResizeFields& fields, unsigned& newWidth, unsigned& newHeight) const {
        return Judge(fields, newWidth, newHeight) == Refusal::None;
    }

    // A scale as the dialog reads it: a number within kMinScale..kMaxScale.
    static bool ReadScale(const QString& text, float& scale);
    // A size as the dialog reads it: an unsigned 32-bit number.
    static bool ReadSize(const QString& text, unsigned& size);

private:
    int width;
    int height;
    float ratio; // width / height
};
