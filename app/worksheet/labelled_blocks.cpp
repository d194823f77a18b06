#include "worksheet/labelled_blocks.h"

#include <array>

namespace kalv::app {

namespace {

constexpr int kApplicationCodes = 21;  // 0..20; code 0 has none

std::array<std::span<const CellRange>, kApplicationCodes>& registered() {
    static std::array<std::span<const CellRange>, kApplicationCodes> blocks;
    return blocks;
}

}  // namespace

LabelledBlocksRegistration::LabelledBlocksRegistration(int applicationCode,
                                                       std::span<const CellRange> blocks) {
    if (applicationCode >= 1 && applicationCode < kApplicationCodes)
        registered()[static_cast<std::size_t>(applicationCode)] = blocks;
}

std::span<const CellRange> LabelledBlocks(int applicationCode) {
    if (applicationCode < 1 || applicationCode >= kApplicationCodes) return {};
    return registered()[static_cast<std::size_t>(applicationCode)];
}

}  // namespace kalv::app
