/*
 * Holds the state of a text dialog while it is open: choices go into a private copy of the
 * settings, and the caller gets a result only from Accept. Slider positions and their texts are
 * both derived from that copy, so a move that is not stored leaves the texts unchanged.
 */
#include "document/doc/TextStampRules.h"

#include <algorithm>
#include <cmath>

CTextStampRules::CTextStampRules(const TextStampSettings& initial, bool editing)
    : settings(initial), opaqueChecked(initial.opaque), openingText(editing ? initial.Text() : QString()) {
    if (!editing)
        settings.backColor = RefFromColor(QColor(Qt::white));
    customColors.fill(QColor(Qt::white));
}

void CTextStampRules::FontChosen(const QFont& font) { settings.font = font; }

void CTextStampRules::TextColorChosen(const QColor& color) { settings.textColor = RefFromColor(color); }

void CTextStampRules::BackColorChosen(const QColor& color) { settings.backColor = RefFromColor(color); }

void CTextStampRules::AlignChosen(int align) {
    if (align >= 0 && align <= 2)
        settings.align = align;
}

int CTextStampRules::SliderPosition(Slider slider) const {
    if (slider == Slider::Opacity) {
        const float percent = settings.backOpacity * 100.0f;
        // A weight outside 0..1 (or not a number) shows as the nearest end.
        if (!(percent > 0.0f))
            return kOpacityRange.minimum;
        // Rounding rather than truncating keeps a stored percentage on its own tick despite float
        // error; a weight of 1.5 shows as 100.
        return std::min(kOpacityRange.maximum, static_cast<int>(std::lround(percent)));
    }
    return std::clamp<int>(settings.backRound, kRoundRange.minimum, kRoundRange.maximum);
}

void CTextStampRules::SliderMoved(Slider slider, int position, bool thumbDragged) {
    if (!thumbDragged)
        return;
    if (slider == Slider::Opacity) {
        const int percent = std::clamp(position, kOpacityRange.minimum, kOpacityRange.maximum);
        settings.backOpacity = static_cast<float>(percent) / 100.0f;
    } else {
        // The clamp has to come before the narrowing: 300 would otherwise wrap to 44 in eight bits
        // instead of stopping at 50.
        settings.backRound = static_cast<std::uint8_t>(std::clamp(position, kRoundRange.minimum, kRoundRange.maximum));
    }
}

QString CTextStampRules::OpacityText() const {
    return QString::asprintf("%.0f%%", static_cast<double>(settings.backOpacity) * 100.0);
}

QString CTextStampRules::RoundText() const { return QString::asprintf("%d%%", int(settings.backRound)); }

// Text and both check boxes come from the arguments, replacing whatever the copy held for them;
// the copy itself is not changed.
TextStampSettings CTextStampRules::Accept(const QString& text, bool opaque, bool smooth) const {
    TextStampSettings result = settings;
    result.SetText(text);
    result.opaque = opaque;
    result.smooth = smooth;
    return result;
}
