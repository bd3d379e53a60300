#pragma once

#include "recognition/RecognizedWords.h"

#include <QByteArray>
#include <QSizeF>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The invisible text layer of a searchable PDF: page content that places every word on its
// box in text render mode 3, in a glyph-less CID font (Identity-H) whose codes are numbered
// per document, one code per distinct character, and mapped back to Unicode by a ToUnicode
// CMap. Characters no PDF text can carry (controls, lone surrogates, non-characters) are
// left out of their word. Pure data: the PDF objects around it are the writer's business.
class CPdfTextLayer {
public:
    // Font units of every glyph's advance and of the font's height: the words are scaled to
    // their boxes, so the numbers only need to agree with the font dictionaries.
    static constexpr int kGlyphWidth = 500;

    // The content stream for one page of pageSize points showing a picture of pictureSize
    // pixels stretched over the whole page; words in reading order. `fontName` is the
    // font's name in the page's resources. Empty when no word has a character to show.
    QByteArray PageContent(const std::vector<RecognizedWord>& words, QSizeF pictureSize, QSizeF pageSize,
                           const QByteArray& fontName);

    // Whether any page used a character, and so needs the font.
    bool IsEmpty() const { return characters.empty(); }
    // The ToUnicode CMap of every code handed out so far.
    QByteArray ToUnicodeCMap() const;
    // The CIDToGIDMap stream: every code handed out shows glyph 1, the empty one.
    QByteArray CidToGidMap() const;

private:
    // The character's code, handed out on its first use; 0 when no code is left.
    unsigned CodeOf(char32_t c);
    // Appends the word's codes to `hex` as hexadecimal digits; returns how many codes.
    int EncodeWord(const QString& text, std::string& hex);

    // Character -> code, codes from 1: a table for the basic plane, which holds nearly every
    // character a page shows, and a map for the few beyond it.
    std::vector<std::uint16_t> basicCodes;
    std::map<char32_t, unsigned> otherCodes;
    std::vector<char32_t> characters; // code - 1 -> character
};
