// The part of a cell's text that its drawing is given. Shaping a text costs more than its
// length, so a cell holding a pasted text of a million characters would stall the window for
// minutes at every redraw; no range of cells can show more than a bounded part of it.
#pragma once

#include <QString>

namespace kalv::app {

// The part of `text` that a range `width` pixels wide can show, taken from the side the text
// is aligned to: the whole text when it is short enough, else its first (or, aligned right,
// its last) characters, two for every pixel of the width and a few more, which is more than
// any font shows in it.
QString TextACellCanShow(const QString& text, int width, bool alignedRight);

}  // namespace kalv::app
