// COMBINX: the adult part of the table is the family's table matched to e(20) or q(15,n); the
// first two groups come from the early-age data (or from the family's table matched to l(5) or
// q(0,5) when only that is given); the groups 5-10 to 15-20 between them come from the adult
// table's own pattern fitted with two components to the early and the adult probabilities, as
// the library's COMBIN does.
#include "combinx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "bestft/bestft.h"
#include "family_tables.h"
#include "fortran_array.h"
#include "report.h"
#include "report_texts.h"
#include "single_precision.h"

namespace kalv::modelcalc {

namespace {

using lib::single;

const double kLowestE0 = single(19.95f);
const double kHighestE0 = single(100.05f);

constexpr std::string_view kErrorHead = R"~(" " / b5 "*** ERROR IN COMBINX FOR DATA SET " a72 / )~";
constexpr std::string_view kSexError =
    R"~(b5 "SEX MUST BE A VALUE OF 1 OR 2, AND WAS GIVEN AS " i11)~";
constexpr std::string_view kFamilyError =
    R"~(b5 "NEW MODEL LIFE TABLE FAMILY MUST BE A VALUE FROM 1 TO 9. THE VALUE GIVEN WAS " i11)~";
constexpr std::string_view kEarlyChoiceError =
    R"~(b5 "THE CHOICE OF EARLY-AGE DATA MUST BE 1 (L(1) AND L(5)) OR 2 (Q(0,1) AND Q(0,5)), )~"
    R"~(BUT" i11 " WAS GIVEN.")~";
constexpr std::string_view kAdultChoiceError =
    R"~(b5 "THE CHOICE OF ADULT DATA MUST BE 1 (E(20)) OR 2 (Q(15,N)), BUT" i11 " WAS GIVEN.")~";
constexpr std::string_view kSurvivorshipError =
    R"~(b5 "SURVIVORSHIP AT AGE 1 (SL1) AND AGE 5 (SL5) ARE " f9.1 " AND " f9.1 )~"
    R"~(" RESPECTIVELY." / b5 "SL1 AND SL5 MUST BE IN THE RANGE OF 0 AND 99999, AND SL1 MUST )~"
    R"~(BE GREATER THAN SL5")~";
constexpr std::string_view kNoSurvivorshipText =
    R"~(b5 "NO DATA WAS SUPPLIED FOR SURVIVORSHIP AT AGE 1 OR AGE 5.")~";
constexpr std::string_view kProbabilityError =
    R"~(b5 "Q(0,1) AND Q(0,5) ARE " f9.5 " AND " f9.5 " RESPECTIVELY." / b5 "EACH ONE GIVEN )~"
    R"~(MUST LIE STRICTLY BETWEEN 0 AND 1, AND Q(0,1) MUST BE LESS THAN Q(0,5).")~";
constexpr std::string_view kNoProbabilityText =
    R"~(b5 "NO DATA WAS SUPPLIED FOR Q(0,1) OR Q(0,5).")~";
constexpr std::string_view kWidthError =
    R"~(b5 "THE N OF Q(15,N) MUST BE A MULTIPLE OF 5 FROM 5 TO 85, BUT" i11 " WAS GIVEN.")~";
constexpr std::string_view kTableError =
    R"~(b5 "CALCULATION OF THE " a " MODEL LIFE TABLE WITH " a "=" f11.5 " WAS NOT )~"
    R"~(SUCCESSFUL:" / b5 "NO TABLE OF THE FAMILY WITH A LIFE EXPECTANCY AT BIRTH OF 20 TO 100 )~"
    R"~(YEARS HAS THAT VALUE. NO TABLE WAS PRINTED.")~";
constexpr std::string_view kTablesError =
    R"~(b5 "THE MODEL LIFE TABLES OF THE NEW " a " FAMILY FOR THE " a " SEX CANNOT BE )~"
    R"~(USED:" / b5 "THERE MUST BE 2 TO 100 LEVELS (" i11 " ARE GIVEN), AND EVERY Q(X,N) OF )~"
    R"~(THEM MUST LIE STRICTLY BETWEEN 0 AND 1.")~";

// The codes of the refusals.
enum Code {
    kBadSex = 1,
    kBadFamily = 2,
    kBadSurvivorship = 3,
    kNoSurvivorship = 4,
    kAdultTable = 5,
    kChildTable = 6,
    kBadEarlyChoice = 7,
    kBadAdultChoice = 8,
    kBadProbability = 9,
    kNoProbability = 10,
    kBadWidth = 11,
    kUnusableTables = 12,
};

enum class Found { Table, NoTable, Unusable };

// The family's table in which an indicator takes a value, with an e(0) of 20 to 100.
Found matchTable(const FamilyTables& tables, const Indicator& indicator, double value,
                 std::span<char> label, GroupValues& q, LifeTable& table) {
    LevelMatcher matcher(tables, indicator, label);
    const Match found = matcher.match(value, q);
    if (found == Match::Unbuildable) return Found::Unusable;
    if (found != Match::Found) return Found::NoTable;
    if (!buildLifeTable(q, tables.sex(), 2, label, table)) return Found::NoTable;
    const double e0 = table(0, kColE);
    return e0 >= kLowestE0 && e0 <= kHighestE0 ? Found::Table : Found::NoTable;
}

// The two-component fit of the adult table's pattern to a child probability in group
// `childGroup` (1: 0-1, 2: 1-5) and the adult q(20,5): its values for the groups 1-5, 5-10,
// 10-15 and 15-20. False when the fit refuses the values.
bool fitChildAges(std::span<char> label, int sex, const GroupValues& adult, int childGroup,
                  double childQ, std::array<double, 4>& fitted) {
    std::array<double, 18> observed{}, pattern{};
    std::array<double, 54> cf{};
    observed[static_cast<std::size_t>(childGroup - 1)] = childQ;
    observed[5] = adult[5];  // 20-25
    std::copy(adult.begin(), adult.begin() + 18, pattern.begin());
    std::int32_t nsex = sex, nreg = 0, nplt = 2, nmax = 0, iopenf = 0, ierror = 0;
    std::string name(1, ' ');
    lib::BESTFT(label, nsex, nreg, observed, pattern, cf, nplt, nmax, std::span<char>(name), iopenf,
                ierror);
    if (ierror != 0) return false;
    lib::Array2<double> fit(cf, 3);
    for (int g = 2; g <= 5; ++g) fitted[static_cast<std::size_t>(g - 2)] = fit(2, g);
    return std::all_of(fitted.begin(), fitted.end(), [](double v) { return v > 0 && v < 1; });
}

}  // namespace

void COMBINX(std::span<char> LABEL, std::int32_t& NSEX, std::int32_t& NREG, std::int32_t& NSLX,
             std::int32_t& NE20, double& E20, double& SL1, double& SL5, std::int32_t& NQ15,
             std::span<double> MODTAB, std::int32_t& NLEVEL, std::span<double> ARRAY,
             std::span<double> /*CMBOUT*/, std::int32_t& NPLT, std::int32_t& IOPENF,
             std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    auto fail = [&](int code, std::string_view body, std::initializer_list<report::Value> v) {
        std::vector<report::Value> all{LABEL};
        all.insert(all.end(), v.begin(), v.end());
        report::write(std::string(kErrorHead) + std::string(body), all);
        IERROR = code;
    };

    if (NSEX != 1 && NSEX != 2) return fail(kBadSex, kSexError, {NSEX});
    if (NREG < 1 || NREG > 9) return fail(kBadFamily, kFamilyError, {NREG});
    if (NSLX != 1 && NSLX != 2) return fail(kBadEarlyChoice, kEarlyChoiceError, {NSLX});
    if (NE20 != 1 && NE20 != 2) return fail(kBadAdultChoice, kAdultChoiceError, {NE20});
    // Early-age data; a value of 0 is one not given. A value that is not a number fails every
    // range test.
    const bool haveFirst = SL1 != 0.0, haveSecond = SL5 != 0.0;
    if (NSLX == 1) {
        if (!(SL1 >= 0.0 && SL1 <= 99999.0) || !(SL5 >= 0.0 && SL5 <= 99999.0) ||
            (haveFirst && SL1 - SL5 < 1.0))
            return fail(kBadSurvivorship, kSurvivorshipError, {SL1, SL5});
        if (!haveFirst && !haveSecond) return fail(kNoSurvivorship, kNoSurvivorshipText, {});
    } else {
        const auto valid = [](double q) { return q > 0.0 && q < 1.0; };
        if ((haveFirst && !valid(SL1)) || (haveSecond && !valid(SL5)) ||
            (haveFirst && haveSecond && !(SL1 < SL5)))
            return fail(kBadProbability, kProbabilityError, {SL1, SL5});
        if (!haveFirst && !haveSecond) return fail(kNoProbability, kNoProbabilityText, {});
    }
    if (NE20 == 2 && !(NQ15 >= 5 && NQ15 <= 85 && NQ15 % 5 == 0))
        return fail(kBadWidth, kWidthError, {NQ15});

    const FamilyTables tables(MODTAB, NSEX, NREG, NLEVEL);
    const std::string_view family = kFamilyName[static_cast<std::size_t>(NREG)];
    const std::string_view sex = kSexName[static_cast<std::size_t>(NSEX)];
    if (!tables.usable()) return fail(kUnusableTables, kTablesError, {family, sex, NLEVEL});

    // The adult table.
    const Indicator adultIndicator = NE20 == 1 ? Indicator{4, 20, 0} : Indicator{2, 15, NQ15};
    const std::string adultName =
        indicatorText(adultIndicator.column, adultIndicator.age, adultIndicator.width);
    GroupValues adult{};
    LifeTable table;
    switch (matchTable(tables, adultIndicator, E20, LABEL, adult, table)) {
        case Found::Unusable:
            return fail(kUnusableTables, kTablesError, {family, sex, NLEVEL});
        case Found::NoTable:
            return fail(kAdultTable, kTableError, {"ADULT", adultName, E20});
        case Found::Table:
            break;
    }

    // The age-5 value, given alone or beside the age-1 value, must be that of a table of the
    // family, as the adult value must: a combination is refused when a part of it is.
    GroupValues child{};
    if (haveSecond) {
        const Indicator childIndicator = NSLX == 1 ? Indicator{3, 5, 0} : Indicator{2, 0, 5};
        const std::string childName =
            indicatorText(childIndicator.column, childIndicator.age, childIndicator.width);
        LifeTable childTable;
        switch (matchTable(tables, childIndicator, SL5, LABEL, child, childTable)) {
            case Found::Unusable:
                return fail(kUnusableTables, kTablesError, {family, sex, NLEVEL});
            case Found::NoTable:
                return fail(kChildTable, kTableError, {"CHILD", childName, SL5});
            case Found::Table:
                break;
        }
    }

    // Early ages: q(0,1) and q(1,4) as given, or from the family's table of the age-5 value.
    double q0 = child[0], q1 = child[1];
    if (NSLX == 1 && haveFirst) {
        q0 = 1.0 - SL1 / 100000.0;
        q1 = haveSecond ? 1.0 - SL5 / SL1 : 0.0;
    } else if (NSLX == 2 && haveFirst) {
        q0 = SL1;
        q1 = haveSecond ? 1.0 - (1.0 - SL5) / (1.0 - SL1) : 0.0;
    }

    // The groups 5-10 to 15-20 between them.
    GroupValues combined = adult;
    const bool onlyInfant = haveFirst && !haveSecond;
    std::array<double, 4> fromInfant{}, fromChild{};
    if (!fitChildAges(LABEL, NSEX, adult, 1, q0, fromInfant) ||
        (!onlyInfant && !fitChildAges(LABEL, NSEX, adult, 2, q1, fromChild)))
        return fail(kAdultTable, kTableError, {"ADULT", adultName, E20});
    combined[0] = q0;
    combined[1] = onlyInfant ? fromInfant[0] : q1;
    for (std::size_t g = 1; g <= 3; ++g)
        combined[g + 1] = onlyInfant ? fromInfant[g] : (fromInfant[g] + fromChild[g]) / 2.0;
    if (!buildLifeTable(combined, NSEX, 2, LABEL, table))
        return fail(kAdultTable, kTableError, {"ADULT", adultName, E20});
    std::copy(table.data().begin(), table.data().end(), ARRAY.begin());

    if (NPLT != 0) return;
    std::string layout =
        R"~(" " / b4 a72 / / b20 "NEW " a " MODEL LIFE TABLE FOR THE " a " SEX TRANSFORMED TO )~"
        R"~(BE CONSISTENT" / b20 "WITH " a "=")~";
    std::vector<report::Value> values{LABEL, family, sex, adultName};
    layout += NE20 == 1 ? " f7.3" : " f8.5";
    values.emplace_back(E20);
    const char* first = NSLX == 1 ? "L(1)" : "Q(0,1)";
    const char* second = NSLX == 1 ? "L(5)" : "Q(0,5)";
    const char* format = NSLX == 1 ? " f7.0" : " f8.5";
    if (haveFirst) {
        layout += std::string(haveSecond ? R"~( ", " a "=")~" : R"~( " AND " a "=")~") + format;
        values.emplace_back(first);
        values.emplace_back(SL1);
    }
    if (haveSecond) {
        layout += std::string(R"~( " AND " a "=")~") + format;
        values.emplace_back(second);
        values.emplace_back(SL5);
    }
    report::write(layout + " / / / /", values);
    buildLifeTable(combined, NSEX, 1, LABEL, table);
}

}  // namespace kalv::modelcalc
