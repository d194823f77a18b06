#include "worksheet/cell_text_shown.h"

#include <algorithm>

namespace kalv::app {

QString TextACellCanShow(const QString& text, int width, bool alignedRight) {
    qsizetype most = 2 * qsizetype(std::max(width, 0)) + 16;
    if (text.size() <= most) return text;
    // A character outside the basic plane is two code units: it is kept or dropped whole.
    if (alignedRight) {
        if (text[text.size() - most].isLowSurrogate()) ++most;
        return text.right(most);
    }
    if (text[most - 1].isHighSurrogate()) ++most;
    return text.left(most);
}

}  // namespace kalv::app
