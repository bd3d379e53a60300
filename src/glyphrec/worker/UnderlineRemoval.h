#pragma once

struct Pix;

namespace glyphrec {

// Whitens long, thin horizontal dark strokes (underlines, table rules) of an 8-bit grey
// picture in place: a horizontal grey closing wipes out the letters and keeps the rules, a
// vertical one then wipes out the rules too; where the two differ a rule was.
void RemoveUnderlines(Pix* grey);

} // namespace glyphrec
