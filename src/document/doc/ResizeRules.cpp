/*
 * Works out how the scale, width and height fields of a resize follow one another, and whether
 * their final state gives a usable size. An edit rule changes the ResizeFields it is handed and
 * records in byScale which way was used last; Judge later relies on that flag. The object keeps
 * just the picture's size and ratio, so each call depends on the fields alone.
 */
#include "document/doc/ResizeRules.h"

#include <cmath>
#include <limits>

namespace {

// Sizes follow by truncation, as every conversion from a fraction to pixels does; one that
// would not fit the field is left unwritten.
bool TruncatedSize(double value, unsigned& size) {
    const double truncated = std::trunc(value);
    // The negated test also refuses NaN, and the upper bound refuses infinity, as when a width is
    // divided by a ratio of 0. The cast below would be undefined for either.
    if (!(truncated >= 0.0) || truncated > std::numeric_limits<unsigned>::max())
        return false;
    size = static_cast<unsigned>(truncated);
    return true;
}

} // namespace

CResizeRules::CResizeRules(int pictureWidth, int pictureHeight)
    : width(pictureWidth), height(pictureHeight),
      ratio(pictureHeight > 0 ? static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight) : 1.0f) {}

ResizeFields CResizeRules::Opening() const {
    ResizeFields fields;
    fields.scale = QString::number(1.0);
    fields.width = QString::number(width);
    fields.height = QString::number(height);
    fields.byScale = true;
    return fields;
}

bool CResizeRules::ReadScale(const QString& text, float& scale) {
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    // Both limits are floats, so a typed "0.1" parses to exactly kMinScale and is accepted. On
    // refusal `scale` keeps its old value.
    if (!ok || !(value >= kMinScale && value <= kMaxScale))
        return false;
    scale = value;
    return true;
}

bool CResizeRules::ReadSize(const QString& text, unsigned& size) {
    bool ok = false;
    const unsigned value = text.trimmed().toUInt(&ok);
    if (!ok)
        return false;
    size = value;
    return true;
}

void CResizeRules::ScaleEdited(ResizeFields& fields) const {
    const QString& text = fields.scale;
    if (text.isEmpty())
        return;
    // A number still being typed ("1." or "1.50" on its way to "1.505") is left alone.
    const bool unfinished =
        text.endsWith(QLatin1Char('.')) || (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')));
    float scale = 0.0f;
    if (!unfinished && ReadScale(text, scale)) {
        unsigned newWidth = 0;
        unsigned newHeight = 0;
        const double factor = std::fabs(static_cast<double>(scale));
        // Both sizes must fit before either is written, so the pair stays consistent. A 333 x 200
        // picture at 0.5 gives 166 x 100.
        if (TruncatedSize(factor * width, newWidth) && TruncatedSize(factor * height, newHeight)) {
            fields.width = QString::number(newWidth);
            fields.height = QString::number(newHeight);
        }
    }
    fields.byScale = true;
}

void CResizeRules::HeightEdited(ResizeFields& fields) const {
    unsigned newHeight = 0;
    unsigned newWidth = 0;
    // Adding 0.5 before truncation rounds to the nearest pixel: for a 640 x 480 picture, height
    // 200 gives 266.67, hence width 267.
    if (fields.keepRatio && ReadSize(fields.height, newHeight) &&
        TruncatedSize(static_cast<double>(newHeight) * static_cast<double>(ratio) + 0.5, newWidth))
        fields.width = QString::number(newWidth);
    fields.byScale = false;
}

void CResizeRules::WidthEdited(ResizeFields& fields) const {
    unsigned newWidth = 0;
    unsigned newHeight = 0;
    if (fields.keepRatio && ReadSize(fields.width, newWidth) &&
        TruncatedSize(static_cast<double>(newWidth) / static_cast<double>(ratio) + 0.5, newHeight))
        fields.height = QString::number(newHeight);
    fields.byScale = false;
}

CResizeRules::Refusal CResizeRules::Judge(const ResizeFields& fields, unsigned& newWidth, unsigned& newHeight) const {
    unsigned w = 0;
    unsigned h = 0;
    if (fields.byScale) {
        // The size fields may still hold what an earlier keystroke made of the scale ("2" of
        // "20"), or nothing of a scale still being typed ("1.50"): the scale itself counts.
        float scale = 0.0f;
        if (!ReadScale(fields.scale, scale))
            return Refusal::Scale;
        const double factor = static_cast<double>(scale);
        if (!TruncatedSize(factor * width, w) || !TruncatedSize(factor * height, h))
            return Refusal::Size;
    } else if (!ReadSize(fields.width, w) || !ReadSize(fields.height, h)) {
        return Refusal::Size;
    }
    // A small picture can shrink to nothing: 5 pixels at scale 0.1 truncate to 0. The outputs are
    // written only after this test, so a refusal leaves the caller's sizes alone.
    if (w == 0 || h == 0)
        return Refusal::Size;
    newWidth = w;
    newHeight = h;
    return Refusal::None;
}
