#pragma once

struct Pix;

namespace glyphrec {

// The median height in pixels of the picture's dark marks of letter size (its glyphs: the
// x-height and the ascenders of the body text mixed), from the connected components of the
// picture thresholded at its Otsu level; 0 when there is too little print to say.
int MedianGlyphHeight(Pix* grey);

// How much to enlarge a picture whose glyphs are glyphHeight pixels high before it is read:
// small print (a page photographed from afar) loses letters at the ends of long words and
// runs short words together at its own size. 1 for print the recogniser reads well as it is,
// for pictures without print, and where the enlarged picture would grow beyond the bound of
// pixels a reading may take.
double ReadingScale(int glyphHeight, int width, int height);

// Moves a box of the picture enlarged by scale (pixel edges: right and bottom one past the
// box) back onto the picture before the enlargement, as the smallest box of whole pixels
// there that holds it.
void UnscaleBox(double scale, int& left, int& top, int& right, int& bottom);

// Whitens the long, thin horizontal and vertical dark strokes of an 8-bit grey picture in
// place (the rules of tables and frames), which a reading of the page as one block of text
// otherwise takes for rows of letters. A stroke counts as a rule when it is longer than any
// letter of print glyphHeight pixels high and thinner than a heading's strokes.
void RemoveRules(Pix* grey, int glyphHeight);

} // namespace glyphrec
