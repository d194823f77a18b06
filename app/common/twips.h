// Twips (1/1440 inch) are the unit of every stored window position and size and of the layout
// arithmetic; Qt works in pixels. Convert only where the two meet.
#pragma once

#include <cmath>

namespace kalv::app {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr int kTwipsPerPoint = 20;

// 15 at 96 dots per inch.
inline double twipsPerPixelForDpi(double logicalDpi) {
    return logicalDpi > 0 ? kTwipsPerInch / logicalDpi : 15.0;
}
inline int pixelsFromTwips(double twips, double twipsPerPixel) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}
inline double twipsFromPixels(double pixels, double twipsPerPixel) {
    return pixels * twipsPerPixel;
}
// A length in twips times a factor, to the nearest twip (a tie to the even one).
inline int scaledTwips(int twips, double factor) {
    return static_cast<int>(std::nearbyint(twips * factor));
}

}  // namespace kalv::app
