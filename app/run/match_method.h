// The call that the MATCH run and batch MATCH both make: the library's MATCH for the families 0
// to 9, the model-calculation component's MATCHX with the tables of "MLTQMA.csv" for the New
// families 10 to 18, and for any other family no call, answered as a missing family is (code 3,
// no tables).
#pragma once

#include <cstdint>
#include <optional>

#include "kalv/platform/bstr.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"

namespace kalv::app {

// What the call takes besides the tables it fills. AVE (18) and LBLAVE are the user-defined
// pattern and its label, read by family 0 only; `interval` (the age interval of the matched
// value) by the New families only.
struct MatchQuery {
    com::BStr* LABEL = nullptr;
    com::BStr* LBLAVE = nullptr;
    RealArray* AVE = nullptr;
    std::int32_t NSEX = 0, family = 0, NPARM = 0, NAGE = 0, interval = 0;
    double CMP = 0, CMP2 = 0, RNGE = 0;
};

// The tables the call fills: ARRAY (101 by 9), QRES (19 age rows for families 0 to 9, 22 for
// the New families, by 9 columns by 50 tables), CMPVAL and IQFLAG (50).
struct MatchTables {
    RealArray& ARRAY;
    RealArray& QRES;
    RealArray& CMPVAL;
    IntegerArray& IQFLAG;
};

// Whether the family is one of the New families, which MATCHX takes.
constexpr bool IsNewFamily(std::int32_t family) { return family >= 10 && family <= 18; }

// Calls the family's method and returns its error code. The object it made stays in `lib` or
// `calc` for the caller to release. The New families' tables are read before the component is
// made, so a missing or damaged file stops the caller with no call made. For a family outside
// 0 to 18 CMPVAL and IQFLAG are set to 0 and the code is 3.
std::int32_t CallMatchMethod(MatchQuery& query, const MatchTables& tables,
                             std::optional<Kalvlib4Object>& lib,
                             std::optional<ModelCalcObject>& calc);

}  // namespace kalv::app
