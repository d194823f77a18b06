// The model life table the two intercensal methods, PRESTO and CENCT, work from: one table of
// the chosen family matched on the chosen column, age and value.
#pragma once

#include <cstdint>
#include <span>

namespace kalv::lib::intercensal {

// MATCH of one table (NPLT 2, no report of its own) into TABLE(101, 9); returns MATCH's code.
// AVE and LBLAVE are the caller's own pattern for family 0.
std::int32_t matchModelTable(std::span<char> LABEL, std::int32_t NSEX, std::int32_t NREG,
                             std::int32_t NPARM, std::int32_t NAGE, double CMP,
                             std::span<double> AVE, std::span<char> LBLAVE,
                             std::span<double> TABLE);

}  // namespace kalv::lib::intercensal
