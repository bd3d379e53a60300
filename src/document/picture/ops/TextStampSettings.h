#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>

// How a text is stamped onto a picture: chosen in the text dialog, used by the image view's
// text placement. A default-constructed record is the start state: empty text, the
// application's default font, black text, left aligned, not smoothed, no background box.
struct TextStampSettings {
    // Room for 4095 UTF-16 units and the terminating NUL.
    static constexpr int kTextCapacity = 4096;

    std::array<char16_t, kTextCapacity> text{};
    QFont font;
    std::uint32_t textColor = 0; // red in the low byte, then green, blue
    std::int32_t align = 0;      // 0 left, 1 centre, 2 right, for text of several lines
    bool smooth = false;         // antialiased text and box corners
    bool opaque = false;         // draw the background box behind the text
    std::uint32_t backColor = 0; // same layout as textColor
    // Weight of the picture under the box: 0 (and exactly 1) paint the box solid; in between
    // each box pixel is picture * backOpacity + backColor * (1 - backOpacity).
    float backOpacity = 0.0f;
    std::uint8_t backOutline = 0; // outline width of the box, in the text colour
    std::uint8_t backRound = 0;   // corner rounding, percent of the box height (0..50)

    // The text as a string, up to the first NUL.
    QString Text() const;
    // Stores `value`, cut to 4095 units (never inside a surrogate pair) and NUL-terminated.
    void SetText(const QString& value);
};

// Colours in the record's layout (red in the low byte) and back.
inline QColor ColorFromRef(std::uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

inline std::uint32_t RefFromColor(const QColor& color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}
