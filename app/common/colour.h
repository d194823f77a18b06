// Colours are kept as 32-bit integers with red in the lowest byte (red + 256 * green +
// 65536 * blue), as they are stored in the settings files and compared in the worksheets.
#pragma once

#include <QColor>
#include <cstdint>

namespace kalv::app {

constexpr std::int32_t RGB(int red, int green, int blue) {
    return std::int32_t(red & 0xFF) | (std::int32_t(green & 0xFF) << 8) |
           (std::int32_t(blue & 0xFF) << 16);
}

// Whether a number read from a file names a colour (0 to 16777215).
constexpr bool isRgbColour(double value) { return value >= 0 && value <= 0xFFFFFF; }

inline QColor toQColor(std::int32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
inline std::int32_t fromQColor(const QColor& colour) {
    return RGB(colour.red(), colour.green(), colour.blue());
}

}  // namespace kalv::app
