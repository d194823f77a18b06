/*
 * Wraps MATCH so that the intercensal methods get one model table with no report of its own.
 * Static scratch arrays take MATCH's series outputs, which nothing here reads.
 */
#include "presto/intercensal_model.h"

#include <array>

#include "match/match.h"

namespace kalv::lib::intercensal {

namespace {

// MATCH's series arrays, unused for a single table.
struct SeriesScratch {
    std::array<double, 19 * 9 * 50> qres{};
    std::array<double, 50> cmpval{};
    std::array<std::int32_t, 50> iqflag{};
};
SeriesScratch scratch;

}  // namespace

std::int32_t matchModelTable(std::span<char> LABEL, std::int32_t NSEX, std::int32_t NREG,
                             std::int32_t NPARM, std::int32_t NAGE, double CMP,
                             std::span<double> AVE, std::span<char> LBLAVE,
                             std::span<double> TABLE) {
    // NPLT 2 asks for a single table, and the second value and the range go in as zero.
    std::int32_t nplt = 2, iopenf = 0, code = 0;
    double cmp2 = 0, rnge = 0;
    MATCH(LABEL, NSEX, NREG, NPARM, NAGE, CMP, cmp2, rnge, AVE, TABLE, nplt, scratch.qres,
          scratch.cmpval, scratch.iqflag, LBLAVE, iopenf, code);
    return code;
}

}  // namespace kalv::lib::intercensal
