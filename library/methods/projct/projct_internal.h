// The working storage and the phases of PROJCT: the assumptions by period, the projection
// cycle and the report, each in a file of its own.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "report.h"

namespace kalv::lib::projct {

inline constexpr int kMaxPeriods = 100;
inline constexpr int kMaxOutputs = kMaxPeriods + 1;
inline constexpr int kRows = 132;  // rows of a PRJOUT plane
inline constexpr int kSingleAges = 86;
inline constexpr int kRatios = 125;

// The caller's arguments.
struct Call {
    std::span<char> LABEL;
    std::int32_t& IDAY;
    std::int32_t& MONTH;
    std::int32_t& IYEAR1;
    std::int32_t& IYEAR2;
    std::int32_t& NFIN;
    double& SRB;
    std::int32_t& NREG;
    std::int32_t& IDISPL;
    std::span<double> POPM, POPF;
    std::span<std::int32_t> IYEARM;
    std::span<double> EZEROM;
    std::span<std::int32_t> IYEARF;
    std::span<double> EZEROF;
    std::span<double> AVEM, AVEF, ASFR1, ASFR2;
    std::span<std::int32_t> IYEART;
    std::span<double> TFR;
    std::span<std::int32_t> IYRMM;
    std::span<double> AMIGRM;
    std::span<std::int32_t> IYRMF;
    std::span<double> AMIGRF;
    std::span<double> DMIGRM, DMIGRF, DATOUT, PRJOUT;
    std::span<std::int32_t> IPRJYR;
    std::span<char> LBLAVE;
    std::int32_t& IERROR;
};

// A value for each one-year period k = 1..NYRS (entry 0 unused).
using Series = std::array<double, kMaxPeriods + 1>;

// Everything the phases of one run hand to one another; cleared at the start of every call.
struct Work {
    int nyrs = 0;  // one-year periods
    int nval = 0;  // five-year groups with the open group

    // Given values by period (0: none given) and the interpolated assumptions.
    Series givenEM{}, givenEF{}, givenT{}, givenMM{}, givenMF{};
    Series eM{}, eF{}, t{}, mM{}, mF{};
    std::array<std::array<double, 7>, kMaxPeriods + 1> fertility{};  // F(k, i), i = 0..6
    double tfr1 = 0.0, tfr2 = 0.0;

    // Migration shares by five-year group (index g = 1..18) and by single age 0..NFIN.
    std::array<double, 19> shareM{}, shareF{};
    std::array<double, kSingleAges> ageShareM{}, ageShareF{};

    // User mortality pattern: counts of given values, model q for SRATE, e(0) of its tables.
    int countM = 0, countF = 0;
    std::array<double, 18> modelM{}, modelF{};
    double userE0M = 0.0, userE0F = 0.0;

    // Range of the interpolated life expectancies, for the survival ratio preparation.
    double lowEM = 0.0, highEM = 0.0, lowEF = 0.0, highEF = 0.0;

    // Single-year populations: index x is age x, index NFIN the open group.
    std::array<double, kSingleAges> popM{}, popF{};
    std::array<double, kRatios> ratiosM{}, ratiosF{};
    std::array<double, 101 * 9> table{};  // life-table work array
};

// ---- assumptions (projct_assumptions.cpp) ----

// Codes 8, 9 and 10 of a user mortality pattern; false after writing the failure.
bool checkUserPattern(const Call& c, Work& w);
// The two user life tables: AVEM(NM+1)/AVEF(NF+1) become 1, the model values for SRATE and
// DATOUT(22), DATOUT(23) are set.
void userLifeTables(const Call& c, Work& w);
// Shares of migration by group and by single age; an all-zero pattern is raised in place.
void migrationShares(const Call& c, Work& w);
// Places the given values by period with warnings 19 to 21; false after code 16.
bool placeGivenValues(const Call& c, Work& w);
// Code 14: false when a first or last period lacks a life expectancy or fertility rate.
bool assumptionsComplete(const Call& c, const Work& w);
// Scales ASFR1 (and ASFR2) to the assumed rates of the first (and last) period, warning 22.
void scaleFertilityPatterns(const Call& c, Work& w);
// Interpolated series, fertility rates by period and the life expectancy ranges.
void interpolateAssumptions(const Call& c, Work& w);

// ---- cycle (projct_cycle.cpp) ----

struct YearStep {
    double birthsM = 0.0, birthsF = 0.0, births = 0.0;
    double deathsM = 0.0, deathsF = 0.0;
    bool negative = false;  // some new value came out below zero
};

// Moves both sexes one year on: survival with the ratios S (entry 1 birth to age 0, entry a+1
// age a-1 to a, entry NFIN+2 the open group), half the net migrants by the age shares at each
// end of the year, births from the fertility rates of the groups 15-20 to 45-50.
YearStep projectYear(int nfin, std::span<double> popM, std::span<double> popF,
                     std::span<const double> ratiosM, std::span<const double> ratiosF,
                     std::span<const double> ageShareM, std::span<const double> ageShareF,
                     double migrantsM, double migrantsF, std::span<const double> fertility,
                     double srb);

// Plane j of PRJOUT from the single-year populations: single ages, five-year groups, totals and
// percentages; rows 125 to 132 cleared.
void fillPlane(int nfin, std::span<const double> popM, std::span<const double> popF,
               std::span<double> PRJOUT, int j);

// Survival ratio preparation, split of the base population and the yearly cycle with outputs.
void project(const Call& c, Work& w);

// ---- report (projct_report.cpp) ----

// Writes the failure text of a code (1 to 17) with the values after the title, and sets IERROR.
void fail(const Call& c, int code, std::initializer_list<report::Value> values = {});
// The female record that follows the male values of codes 9 and 10.
void writeFemaleValues(const Call& c);
// The second record of code 7.
void writeFinalRates(const Call& c);

void writeOpening(const Call& c, const Work& w);
void writeMortalityPattern(const Call& c, const Work& w);
void writeFertilityPatterns(const Call& c);
void writeMigrationPattern(const Call& c, const Work& w);
void writePlacingWarning(const Call& c, int code, std::int32_t year);
void writeAssumedLevels(const Call& c, const Work& w);
void writeScalingWarning(long long firstYear, long long lastYear, double derived, double assumed);
void writeInterpolatedLevels(const Call& c, const Work& w);
// The tables of output j (population by single age and by group, vital statistics after the
// base date); false when the report could not be written.
bool writeOutputYear(const Call& c, int j, bool baseDate);
// Code 18: the report is emptied and holds only the text about the full drive.
void failNoSpace(const Call& c);

// Three-letter month name (four characters, printed a3) of month 1..12.
std::string_view monthName(int month);

}  // namespace kalv::lib::projct
