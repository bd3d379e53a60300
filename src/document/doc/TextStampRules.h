#pragma once

#include "document/picture/ops/TextStampSettings.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

// The rules of the text dialog, kept apart from its widgets: it works on a copy of the
// settings, which only OK hands back. The two sliders change their field only while their
// thumb is dragged with the mouse; keyboard and page steps move the thumb alone.
class CTextStampRules {
public:
    enum class Slider { Opacity, Round };
    struct SliderRange {
        int minimum;
        int maximum;
        int tickInterval;
        int lineStep;
        int pageStep;
    };
    static constexpr SliderRange kOpacityRange{0, 100, 5, 10, 20};
    static constexpr SliderRange kRoundRange{0, 50, 5, 5, 10};
    static constexpr int kCustomColors = 16;

    // A new text opens empty on a white box whatever the colour was; a placed text being
    // edited (`editing`) opens as it was placed, its text and box colour included.
    explicit CTextStampRules(const TextStampSettings& settings, bool editing = false);

    // The text the edit starts with.
    QString OpeningText() const { return openingText; }

    const TextStampSettings& Settings() const { return settings; }

    // The font dialog's OK: the font is kept, a colour chosen there is not.
    void FontChosen(const QFont& font);
    void TextColorChosen(const QColor& color);
    void BackColorChosen(const QColor& color);
    QColor TextColor() const { return ColorFromRef(settings.textColor); }
    QColor BackColor() const { return ColorFromRef(settings.backColor); }
    // The custom colours of the colour dialogs, kept from one colour dialog to the next while
    // the text dialog lives.
    std::array<QColor, kCustomColors>& CustomColors() { return customColors; }

    // The background check box: its state at opening and whether the controls of the box
    // (colour, both sliders and their texts) can be used.
    bool OpaqueChecked() const { return opaqueChecked; }
    void OpaqueClicked(bool checked) { opaqueChecked = checked; }
    bool BoxControlsEnabled() const { return opaqueChecked; }

    // How the edit shows the text: the chosen font and colour, on the box colour while a
    // box is drawn.
    QFont EditFont() const { return settings.font; }
    QColor EditTextColor() const { return TextColor(); }
    bool EditShowsBackColor() const { return opaqueChecked; }

    int Align() const { return settings.align; }
    void AlignChosen(int align);

    // Where a slider's thumb stands at opening, and a move of the thumb to `position`;
    // only a move while the thumb is dragged with the mouse changes the field.
    int SliderPosition(Slider slider) const;
    void SliderMoved(Slider slider, int position, bool thumbDragged);
    // The texts beside the sliders: the opacity as "%.0f%%" of backOpacity x 100, the
    // rounding as "%d%%".
    QString OpacityText() const;
    QString RoundText() const;

    // OK: the edit's text (cut to 4095 characters), the background and smoothing boxes.
    TextStampSettings Accept(const QString& text, bool opaque, bool smooth) const;

private:
    TextStampSettings settings;
    bool opaqueChecked;
    QString openingText;
    std::array<QColor, kCustomColors> customColors;
};
