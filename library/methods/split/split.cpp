#include "split.h"

#include <array>

#include "computation.h"

namespace kalv::lib {

namespace {

// Beers' ordinary multipliers times 10000. Each panel gives the five single years of one group,
// each row the weights of the five input groups the panel reads.
using Panel = std::array<std::array<int, 5>, 5>;

constexpr Panel kFirst = {{
    {3333, -1636, -210, 796, -283},
    {2595, -780, 130, 100, -45},
    {1924, 64, 184, -256, 84},
    {1329, 844, 54, -356, 129},
    {819, 1508, -158, -284, 115},
}};
constexpr Panel kSecond = {{
    {404, 2000, -344, -128, 68},
    {93, 2268, -402, 28, 13},
    {-108, 2272, -248, 112, -28},
    {-198, 1992, 172, 72, -38},
    {-191, 1468, 822, -84, -15},
}};
constexpr Panel kMiddle = {{
    {-117, 804, 1570, -284, 27},
    {-20, 160, 2200, -400, 60},
    {50, -280, 2460, -280, 50},
    {60, -400, 2200, 160, -20},
    {27, -284, 1570, 804, -117},
}};
constexpr Panel kNextToLast = {{
    {-15, -84, 822, 1468, -191},
    {-38, 72, 172, 1992, -198},
    {-28, 112, -248, 2272, -108},
    {13, 28, -402, 2268, 93},
    {68, -128, -344, 2000, 404},
}};
constexpr Panel kLast = {{
    {115, -284, -158, 1508, 819},
    {129, -356, 54, 844, 1329},
    {84, -256, 184, 64, 1924},
    {-45, 100, 130, -780, 2595},
    {-283, 796, -210, -1636, 3333},
}};

// The single years of group g (1-based) from the five groups starting at group `first`.
void splitGroup(std::span<const double> P, std::span<double> PS, int g, int first,
                const Panel& panel) {
    for (int row = 0; row < 5; ++row) {
        double sum = 0.0;
        for (int col = 0; col < 5; ++col) sum += panel[row][col] * P[first - 1 + col];
        PS[5 * (g - 1) + row] = sum / 10000.0;
    }
}

}  // namespace

void SPLIT(std::span<double> P, std::span<double> PS, std::int32_t& NVAL) {
    const int n = NVAL;
    if (n < 6 || n > 18) return;
    if (P.size() < static_cast<std::size_t>(n) || PS.size() < static_cast<std::size_t>(5 * n - 4))
        return;

    splitGroup(P, PS, 1, 1, kFirst);
    splitGroup(P, PS, 2, 1, kSecond);
    for (int g = 3; g <= n - 3; ++g) splitGroup(P, PS, g, g - 2, kMiddle);
    splitGroup(P, PS, n - 2, n - 5, kNextToLast);
    splitGroup(P, PS, n - 1, n - 5, kLast);
    PS[5 * (n - 1)] = P[n - 1];
}

}  // namespace kalv::lib

KALV_REGISTER_COMPUTATION(SPLIT, kalv::lib::SPLIT);
