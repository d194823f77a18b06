// PROJCT's report: inputs and derived patterns, assumed and interpolated levels, the tables of
// every output year, and the failure and warning texts.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fortran_array.h"
#include "labels.h"
#include "projct_internal.h"

namespace kalv::lib::projct {

namespace {

// Index 0 holds an empty name for any month outside 1 to 12; the other names are padded to four
// characters.
constexpr std::array<std::string_view, 13> kMonths = {"",     "JAN ", "FEB ", "MAR ", "APR ",
                                                      "MAY ", "JUN ", "JUL ", "AUG ", "SEP ",
                                                      "OCT ", "NOV ", "DEC "};

// Heads of the failure texts: a blank line before the banner, or three or four empty lines.
constexpr std::string_view kHead = R"~(" " / b5 "*** ERROR IN PROJCT FOR DATA SET " a40 / )~";
constexpr std::string_view kHeadAfter3 = R"~(/ / / b5 "*** ERROR IN PROJCT FOR DATA SET " a40 / )~";
constexpr std::string_view kHeadAfter4 =
    R"~(/ / / / b5 "*** ERROR IN PROJCT FOR DATA SET " a40 / )~";

// fail writes head and text as one layout. The head's a40 therefore takes LABEL, and the text's
// fields take the caller's values in order.
struct FailureText {
    std::string_view head;
    std::string_view text;
};

// Codes outside 1 to 16 all get the text of code 17. Each text's fields fix what its caller must
// pass. Code 5 takes two i4 years, and code 14 takes two years and six a4 marks. Codes 9 and 10
// take the 18 male values, 10 and then 8 to a line.
FailureText failureText(int code) {
    switch (code) {
        case 1:
            return {
                kHead,
                R"~(b5 "FINAL OPEN AGE GROUP FOR BASE POPULATION MUST BE BETWEEN " / b5 "65+ AND 85+, BUT A FINAL OPEN AGE GROUP OF " i3 "+ WAS GIVEN.")~"};
        case 2:
            return {
                kHead,
                R"~(b5 "THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT THE" / b5 "MONTH FOR THE BASE YEAR IS " i3)~"};
        case 3:
            return {
                kHead,
                R"~(b5 "THE " "DAY OF THE MONTH MUST BE AN INTEGER VALUE BETWEEN 1 AND 31," / b5 "BUT THE DAY OF THE MONTH FOR THE BASE YEAR IS " i3)~"};
        case 4:
            return {
                kHeadAfter3,
                R"~(b5 "THE SEX RATIO AT BIRTH MUST BE WITHIN THE RANGE OF " "0.75 AND 1.5" / b5 "THE VALUE ENTERED WAS " f6.2)~"};
        case 5:
            return {
                kHeadAfter4,
                R"~(b5 "THE END YEAR OF THE PROJECTION CANNOT BE LESS THAN OR EQUAL " "TO THE" / b5 "BASE YEAR NOR CAN THE PROJECTION PERIOD " "BE GREATER THAN 100 YEARS." / b5 "BASE YEAR" " - " i4 / b5 "END YEAR  - " i4)~"};
        case 6:
            return {
                kHead,
                R"~(b5 "THE MODEL LIFE TABLE PATTERN MUST BE BETWEEN 0 AND 9." / b5 "THE CODE ENTERED IS" i4)~"};
        case 7:
            return {
                kHead,
                R"~(b5 "INITIAL AND FINAL AGE SPECIFIC FERTILITY RATES MUST BE " / b5 "GREATER THAN ZERO AND LESS THAN ONE:" / / b5 "INITIAL RATES:" b4 7*f8.4)~"};
        case 8:
            return {
                kHead,
                R"~(b5 "A USER-DEFINED MODEL LIFE TABLE WAS CHOSEN.  USER-DEFINED " "MODELS" / b5 "REQUIRE INPUT OF AT LEAST 14 CONSECUTIVE Q(X,N) " " VALUES (I.E., THROUGH" / b5 "AGE GROUP 60-65)." / b22 i4 " VALUES WERE GIVEN FOR MALES." / b22 i4 " VALUES WERE GIVEN " "FOR FEMALES.")~"};
        case 9:
            return {
                kHead,
                R"~(b5 "INPUT" " USER DEFINED MODEL Q(X,N) VALUES MUST BE BETWEEN 0 AND 1. " / b5 "MODEL Q(X,N) VALUES ENTERED ARE:" / / b1 "MALES:" / / b1 10*f8.5 / b1 8*f8.5)~"};
        case 10:
            return {
                kHead,
                R"~(b5 "MORTALITY RATES AT OLDER AGES DO NOT INCREASE MONOTONICALLY." / b5 "MODEL Q(X,N) VALUES ENTERED ARE:" / / b1 "MALES:" / / b1 10*f8.5 / b1 8*f8.5)~"};
        case 11:
            return {
                kHead,
                R"~(b5 "ALL ASSUMED TOTAL FERTILITY RATES MUST BE GREATER THAN " "0.0 AND LESS THAN 15.0." / b5 "A TOTAL FERTILITY RATE OF " f6.3 " WAS ASSUMED FOR THE " i4 "-" i4 " PERIOD.")~"};
        case 12:
            return {
                kHead,
                R"~(b5 "A GIVEN LIFE EXPECTANCY AT BIRTH FOR MALES WAS OUTSIDE THE " / b5 "RANGE OF 20 YEARS AND 92.5 YEARS FOR THE PERIOD " i4 "-" i4 "." / b5 "THE VALUE GIVEN WAS " f7.2)~"};
        case 13:
            return {
                kHead,
                R"~(b5 "A GIVEN LIFE EXPECTANCY AT BIRTH FOR FEMALES WAS OUTSIDE THE " / b5 "RANGE OF 20 YEARS AND 92.5 YEARS FOR THE PERIOD " i4 "-" i4 "." / b5 "THE VALUE GIVEN WAS " f7.2)~"};
        case 14:
            return {
                kHead,
                R"~(/ b5 "THE TOTAL FERTILITY RATE AND LIFE EXPECTANCY AT BIRTH MUST " "BE" / b5 "GIVEN FOR THE INITIAL (" i4 ") AND FINAL (" i4 ") PROJECTION YEARS." / / b5 "INITIAL FERTILITY AND MORTALITY " "LEVELS:" / b8 "LIFE EXPECTANCY FOR MALES IS   " a4 "GIVEN" / b8 "LIFE EXPECTANCY FOR FEMALES IS " a4 "GIVEN" / b8 "TOTAL FERTILITY RATE IS        " a4 "GIVEN" / / b5 "PROJECTED FERTILITY AND MORTALITY LEVELS:" / b8 "LIFE EXPECTANCY FOR MALES IS   " a4 "GIVEN" / b8 "LIFE EXPECTANCY FOR FEMALES IS " a4 "GIVEN" / b8 "TOTAL FERTILITY RATE IS        " a4 "GIVEN")~"};
        case 15:
            return {
                kHeadAfter3,
                R"~(b5 "DERIVED TOTAL FERTILITY RATES ABOVE ARE EQUAL, BUT THE " "CORRESPONDING " / b5 "FERTILITY PATTERNS ARE NOT.  PLEASE " "CHECK INPUT DATA ABOVE.")~"};
        case 16:
            return {
                kHead,
                R"~(/ b5 "DUPLICATE YEAR (" i4 "-" i4 ") GIVEN FOR LIFE EXPECTANCY AT BI" "RTH, TFR OR MIGRATION." / b5 "PLEASE CHECK INPUT DATA")~"};
        default:  // 17
            return {
                kHeadAfter4,
                R"~(b5 "THE POPULATION FOR EACH AGE " "GROUP ABOVE MUST BE GREATER THAN ZERO." / b5 "AT LEAST ONE " "AGE GROUP EXHIBITS A VALUE OF LESS THAN OR EQUAL TO ZERO.")~"};
    }
}

// A MONTH outside 1 to 12 prints as an empty name.
std::string_view month(const Call& c) { return monthName(c.MONTH); }

// Lower and upper age of the abridged group k = 1, 2, ... (0-1, 1-5, 5-10, ...).
int abridgedLower(int k) { return k == 1 ? 0 : k == 2 ? 1 : 5 * (k - 2); }
// For example, k = 2 is the group 1-5 and k = 3 is 5-10, with abridgedLower giving 1 and 5.
int abridgedUpper(int k) { return k == 1 ? 1 : 5 * (k - 1); }

}  // namespace

std::string_view monthName(int m) { return m >= 1 && m <= 12 ? kMonths[m] : kMonths[0]; }

// LABEL goes first so that the head's a40 reads it. IERROR is set after the text is written and
// replaces any warning code set earlier.
void fail(const Call& c, int code, std::initializer_list<report::Value> values) {
    const FailureText t = failureText(code);
    std::vector<report::Value> all{c.LABEL};
    all.insert(all.end(), values.begin(), values.end());
    report::write(std::string(t.head) + std::string(t.text), all);
    c.IERROR = code;
}

// This record follows a code 9 or 10 text, whose male values end the previous record. The female
// values use the same 10-then-8 layout.
void writeFemaleValues(const Call& c) {
    report::write(R"~(/ / b1 "FEMALES:" / / b1 10*f8.5 / b1 8*f8.5)~", {c.AVEF.first(18)});
}

// This record follows the code 7 text, whose last line holds the initial rates.
void writeFinalRates(const Call& c) {
    report::write(R"~(b5 "FINAL RATES:  " b4 7*f8.4)~", {c.ASFR2.first(7)});
}

void writeOpening(const Call& c, const Work& w) {
    const int nyrs = w.nyrs;
    report::write(R"~(" " b7 "COHORT-COMPONENT PROJECTION FOR " a40)~", {c.LABEL});
    report::write(
        R"~(/ / b16 "STARTING DATE OF PROJECTION: " i2 b1 a3 b2 i4 / b16 "ENDING DATE OF PROJECTION:   " i2 b1 a3 b2 i4)~",
        {c.IDAY, month(c), c.IYEAR1, c.IDAY, month(c), c.IYEAR2});
    // With nyrs = 20, an IDISPL of 50 shows 20, an IDISPL of 5 shows 5, and an IDISPL of 0 shows
    // 1.
    const int interval = c.IDISPL >= nyrs ? nyrs : c.IDISPL > 1 ? c.IDISPL : 1;
    report::write(R"~(/ b16 "OUTPUT PRINTED/DISPLAYED EVERY " i3 " YEAR(S)")~", {interval});
    report::write(R"~(/ / / / b16 "POPULATION BY AGE AND SEX AT " i2 b1 a3 b2 i4)~",
                  {c.IDAY, month(c), c.IYEAR1});
    report::write(R"~(/ / b9 "AGE GROUP" b9 "MALES" b8 "FEMALES" b6 "DERIVED TOTAL" /)~");
    // Group g holds ages 5(g-1) to 5g. The nval-1 closed groups come before the open row, each
    // with DATOUT[g-1] as its derived total.
    for (int g = 1; g < w.nval; ++g)
        report::write(R"~(b8 i3 " -" i3 b2 3*f15.0)~",
                      {5 * (g - 1), 5 * g, c.POPM[g - 1], c.POPF[g - 1], c.DATOUT[g - 1]});
    report::write(R"~(b8 i3 " +" b3 b2 3*f15.0)~",
                  {c.NFIN, c.POPM[w.nval - 1], c.POPF[w.nval - 1], c.DATOUT[w.nval - 1]});
    // DATOUT[18], [19] and [20] hold the derived totals of males, females and both sexes.
    report::write(R"~(/ b8 "DERIVED TOTAL" f12.0 2*f15.0)~",
                  {c.DATOUT[18], c.DATOUT[19], c.DATOUT[20]});
}

void writeMortalityPattern(const Call& c, const Work& w) {
    // tableFamilyName gives two parts of the family name, printed a8 each.
    report::write(R"~(/ / "$" b11 "THE CHOSEN MORTALITY PATTERN IS " 2*a8)~",
                  {report::tableFamilyName(c.NREG)[0], report::tableFamilyName(c.NREG)[1]});
    // Only a user pattern (NREG 0) has its source and its probabilities listed.
    if (c.NREG != 0) return;
    report::write(R"~(b12 "FROM " a32)~", {c.LBLAVE});
    report::write(
        R"~(/ / b34 "PROBABILITY OF DYING" / b13 "AGE GROUP" b12 "MALES" b8 "FEMALES" /)~");
    // Rows through the last group given for either sex, then the open row after it; a sex
    // without a value in a row shows a blank field.
    const int rows = std::max(w.countM, w.countF);
    for (int k = 1; k <= rows; ++k) {
        const double m = c.AVEM[k - 1];
        const double f = c.AVEF[k - 1];
        const int lower = abridgedLower(k);
        const int upper = abridgedUpper(k);
        if (m > 0.0 && f > 0.0)
            report::write(R"~(b12 i4 "-" i4 b3 b8 f7.5 b8 f7.5)~", {lower, upper, m, f});
        else if (m <= 0.0)
            report::write(R"~(b12 i4 "-" i4 b3 b8 b7 b8 f7.5)~", {lower, upper, f});
        else
            report::write(R"~(b12 i4 "-" i4 b3 b8 f7.5 b8 b7)~", {lower, upper, m});
    }
    // The open row reads the entry after the last listed row of each pattern, and a value of zero
    // or below prints as a blank field. For example, rows = 14 labels the open row 65+.
    const double m = c.AVEM[rows];
    const double f = c.AVEF[rows];
    const int lower = abridgedLower(rows + 1);
    if (m > 0.0 && f > 0.0)
        report::write(R"~(b12 i4 "+" b7 b8 f7.5 b8 f7.5)~", {lower, m, f});
    else if (m <= 0.0)
        report::write(R"~(b12 i4 "+" b7 b8 b7 b8 f7.5)~", {lower, f});
    else
        report::write(R"~(b12 i4 "+" b7 b8 f7.5 b8 b7)~", {lower, m});
    report::write(R"~(/ b12 "DERIVED E(0)" f15.2 f15.2)~", {w.userE0M, w.userE0F});
}

void writeFertilityPatterns(const Call& c) {
    // The two columns are the first period (IYEAR1 to IYEAR1+1) and the last (IYEAR2-1 to IYEAR2).
    // The values are ordered to fill the heading's two lines: start years above the TO line and
    // end years below it.
    report::write(
        R"~(/ / / / b20 "THE CHOSEN FERTILITY PATTERN IS" / / b37 a3 b1 i4 b7 a3 b1 i4 / b40 "TO" b13 "TO" / b14 "AGE GROUP" b14 a3 b1 i4 b7 a3 b1 i4 /)~",
        {month(c), c.IYEAR1, month(c), c.IYEAR2 - 1LL, month(c), c.IYEAR1 + 1LL, month(c),
         c.IYEAR2});
    for (int i = 1; i <= 7; ++i)
        report::write(R"~(b14 i3 " -" i3 b7 2*f15.4)~",
                      {15 + 5 * (i - 1), 20 + 5 * (i - 1), c.ASFR1[i - 1], c.ASFR2[i - 1]});
    // DATOUT[23] and [24] hold the derived total fertility rates of the first and last patterns.
    report::write(R"~(/ b12 "DERIVED TOTAL" / b12 "FERTILITY RATE" b3 2*f15.3)~",
                  {c.DATOUT[23], c.DATOUT[24]});
    report::write(R"~(/ / / / b12 "SEX RATIO AT BIRTH IS " f5.2)~", {c.SRB});
}

void writeMigrationPattern(const Call& c, const Work& w) {
    report::write(
        R"~(/ / "$" b37 "THE CHOSEN MIGRATION PATTERN IS" b25 "NUMBER OF MIGRANTS" / / b29 "MIGRATION PATTERN" b9 "PROPORTIONAL DISTRIBUTION" b4 "INITIAL (" i4 "-" i4 ")" b4 "FINAL (" i4 "-" i4 ")" / b9 "AGE GROUP" b9 "MALES" b9 "FEMALES" b10 "MALES" b9 "FEMALES" b7 "MALES" b5 "FEMALES" b5 "MALES" b5 "FEMALES" /)~",
        {c.IYEAR1, c.IYEAR1 + 1LL, c.IYEAR2 - 1LL, c.IYEAR2});
    // The numbers of migrants use the caller's first and 101st AMIGRM/AMIGRF entries as the
    // initial and final amounts.
    const double firstM = c.AMIGRM[0], firstF = c.AMIGRF[0];
    const double lastM = c.AMIGRM[kMaxPeriods], lastF = c.AMIGRF[kMaxPeriods];
    std::array<double, 4> migrantTotals{};
    // Each call returns the group's migrants for the four columns and adds them to migrantTotals.
    // The TOTAL line therefore sums the closed rows and the open row.
    const auto migrants = [&](double shareM, double shareF) {
        const std::array<double, 4> v = {shareM * firstM, shareF * firstF, shareM * lastM,
                                         shareF * lastF};
        for (int i = 0; i < 4; ++i) migrantTotals[i] += v[i];
        return v;
    };
    for (int g = 1; g < w.nval; ++g) {
        const auto v = migrants(w.shareM[g], w.shareF[g]);
        report::write(R"~(b8 i3 " -" i3 b2 2*f15.3 2*f15.3 b2 2*f11.0 2*f11.0)~",
                      {5 * (g - 1), 5 * g, c.DMIGRM[g - 1], c.DMIGRF[g - 1], w.shareM[g],
                       w.shareF[g], v[0], v[1], v[2], v[3]});
    }
    // The open group takes the groups above the open age as well.
    double patternM = 0.0, patternF = 0.0, shareM = 0.0, shareF = 0.0;
    double sumPatternM = 0.0, sumPatternF = 0.0, sumShareM = 0.0, sumShareF = 0.0;
    // Groups nval to 18 are folded into the open row, while the totals sum all 18 groups. Once
    // migrationShares has run, the share totals come to 1.
    for (int g = 1; g <= 18; ++g) {
        if (g >= w.nval) {
            patternM += c.DMIGRM[g - 1];
            patternF += c.DMIGRF[g - 1];
            shareM += w.shareM[g];
            shareF += w.shareF[g];
        }
        sumPatternM += c.DMIGRM[g - 1];
        sumPatternF += c.DMIGRF[g - 1];
        sumShareM += w.shareM[g];
        sumShareF += w.shareF[g];
    }
    const auto v = migrants(shareM, shareF);
    report::write(
        R"~(b8 i3 " +" b3 b2 2*f15.3 2*f15.3 b2 2*f11.0 2*f11.0 / / b10 "TOTAL" b3 2*f15.3 2*f15.3 b2 2*f11.0 2*f11.0)~",
        {c.NFIN, patternM, patternF, shareM, shareF, v[0], v[1], v[2], v[3], sumPatternM,
         sumPatternF, sumShareM, sumShareF, migrantTotals[0], migrantTotals[1], migrantTotals[2],
         migrantTotals[3]});
    report::write(R"~(/ / "$")~");
}

void writePlacingWarning(const Call& c, int code, std::int32_t year) {
    std::string_view layout;
    // Code 19 prints the TFR or migration text and code 20 the male e(0) text; any other code
    // prints the female e(0) text.
    if (code == 19)
        layout =
            R"~(b24 "***** WARNING *****" / b5 "A YEAR CORRESPONDING TO " "A GIVEN TFR OR MIGRATION WAS OUTSIDE THE RANGE" / b5 "OF THE" i5 " -" i5 " PROJECTION PERIOD.  THE YEAR WHICH WAS" / b5 "ENTERED" " WAS" i5 ".  THE DATA FOR THIS YEAR WERE IGNORED WHEN" / b5 "CARRYING OUT THE PROJECTION." / /)~";
    else if (code == 20)
        layout =
            R"~(b24 "***** WARNING *****" / b5 "A YEAR CORRESPONDING TO A " "GIVEN MALE E(0) WAS OUTSIDE THE RANGE" / b5 "OF THE" i5 " -" i5 " PROJECTION PERIOD.  THE YEAR WHICH WAS" / b5 "ENTERED WAS" i5 ".  THE DATA FOR THIS YEAR WERE IGNORED WHEN" / b5 "CARRYING " "OUT THE PROJECTION." / /)~";
    else
        layout =
            R"~(b24 "***** WARNING *****" / b5 "A YEAR CORRESPONDING TO A " "GIVEN FEMALE E(0) WAS OUTSIDE THE RANGE" / b5 "OF THE" i5 " -" i5 " PROJECTION PERIOD.  THE YEAR WHICH WAS" / b5 "ENTERED WAS" i5 ".  THE DATA FOR THIS YEAR WERE IGNORED WHEN" / b5 "CARRYING " "OUT THE PROJECTION." / /)~";
    // The printed range ends at IYEAR2-1, the first year of the last period.
    report::write(layout, {c.IYEAR1, c.IYEAR2 - 1LL, year});
}

void writeAssumedLevels(const Call& c, const Work& w) {
    const auto columnHeading = [&] {
        report::write(
            R"~(/ / b7 "PERIOD" b8 "LIFE EXPECTANCY AT BIRTH" b6 "TOTAL" b12 "MIGRATION" / b4 "(" a3 " TO " a3 ")" b7 "MALE" b9 "FEMALE" b5 "FERTILITY RATE" b3 "MALE" b9 "FEMALE" /)~",
            {month(c), month(c)});
        report::write(R"~(b4 80("-"))~");
    };
    report::write(R"~(b20 "ASSUMED MORTALITY, FERTILITY AND MIGRATION LEVELS" /)~");
    // A column holds its field only in the periods that were given a value.
    const std::array<const Series*, 5> given = {&w.givenEM, &w.givenEF, &w.givenT, &w.givenMM,
                                                &w.givenMF};
    const std::array<std::string_view, 5> fields = {" f14.2", " f14.2", " f14.3", " f14.0",
                                                    " f14.0"};
    // Period k spans IYEAR1+k-1 to IYEAR1+k. The heading repeats at period 48, after a
    // continuation title.
    for (int k = 1; k <= w.nyrs; ++k) {
        if (k == 1) columnHeading();
        if (k == 48) {
            report::write(
                R"~(/ / "$" b14 "ASSUMED MORTALITY, " "FERTILITY AND MIGRTION LEVELS  (CONTINUED)" /)~");
            columnHeading();
        }
        const long long year = c.IYEAR1 + k - 1LL;
        std::string layout = R"~(b5 i4 "-" i4)~";
        std::vector<report::Value> values{year, year + 1};
        // The layout grows with the row. A given value appends its field and pushes its value; a
        // missing one appends a blank of the same width, so fields and values stay in step. For
        // example, a period given only a TFR gets b14 b14 f14.3 b14 b14. A migration given as zero
        // was stored as 1.0e-8, so it prints as 0 rather than as a blank.
        for (int s = 0; s < 5; ++s) {
            const double v = (*given[s])[k];
            if (v != 0.0) {
                layout += fields[s];
                values.emplace_back(v);
            } else {
                layout += " b14";
            }
        }
        layout += " b1";
        report::write(layout, values);
    }
    report::write(R"~(b4 80("-"))~");
}

void writeScalingWarning(long long firstYear, long long lastYear, double derived, double assumed) {
    // The assumed rate is passed twice: once as the given rate and once as the rate the pattern
    // was prorated to.
    report::write(
        R"~(/ b5 "WARNING - DERIVED TOTAL FERTILITY RATE FROM THE " i4 "-" i4 " PATTERN (" f5.3 ")" / b5 "DIFFERS FROM THAT GIVEN " "FOR FERTILITY ASSUMPTIONS (" f5.3 ").  THE PATTERN " / b5 "AGE-SPECIFIC RATES HAVE BEEN PRORATED TO BE " f5.3)~",
        {firstYear, lastYear, derived, assumed, assumed});
}

void writeInterpolatedLevels(const Call& c, const Work& w) {
    report::write(R"~(/ / "$" b40 "INTERPOLATED MORTALITY AND FERTILITY LEVELS")~");
    // The heading is written before period 1 and again before period 52, after a continuation
    // title.
    for (int k = 1; k <= w.nyrs; ++k) {
        if (k == 52)
            report::write(
                R"~(/ / "$" b40 "INTERPOLATED MORTALITY AND FERTILITY LEVELS" "  (CONTINUED)")~");
        if (k == 1 || k == 52)
            report::write(
                R"~(/ b12 "PERIOD" b11 "LIFE EXPECTANCY AT BIRTH" b11 "TOTAL" b16 "AGE - SPECIFIC FERTILITY RATES" / b9 "(" a3 " TO " a3 ")" b10 "MALE" b9 "FEMALE" b9 "FERTILITY RATE" b4 "15-20  20-25  25-30  30-35  35-40  40-45  45-50" / b9 115("-"))~",
                {month(c), month(c)});
        const long long year = c.IYEAR1 + k - 1LL;
        // The period's seven age-specific rates fill the 7(b2 f5.4) group from one span.
        report::write(
            R"~(b11 i4 "-" i4 2*f15.2 b13 f6.3 b6 7(b2 f5.4))~",
            {year, year + 1, w.eM[k], w.eF[k], w.t[k], std::span<const double>(w.fertility[k])});
    }
    report::write(R"~(b9 115("-"))~");

    report::write(R"~(/ / "$" b15 "INTERPOLATED MIGRATION LEVELS")~");
    // This table uses the same paging as the one above, for the interpolated net migrants.
    for (int k = 1; k <= w.nyrs; ++k) {
        if (k == 52)
            report::write(R"~(/ / "$" b15 "INTERPOLATED MIGRATION LEVELS" "  (CONTINUED)")~");
        if (k == 1 || k == 52)
            report::write(
                R"~(/ b12 "PERIOD" b21 "NET MIGRATION" / b9 "(" a3 " TO " a3 ")" b13 "MALE" b15 "FEMALE" / b9 55("-"))~",
                {month(c), month(c)});
        const long long year = c.IYEAR1 + k - 1LL;
        report::write(R"~(b11 i4 "-" i4 2*f20.3)~", {year, year + 1, w.mM[k], w.mF[k]});
    }
    report::write(R"~(b9 55("-"))~");
}

bool writeOutputYear(const Call& c, int j, bool baseDate) {
    // Plane j is read as fillPlane laid it out. Rows 1 to NFIN+1 are single ages, and from row 87
    // come the groups, the open group and the total. Percentages sit 19 rows lower, and rows 125
    // to 132 hold the vital statistics.
    const Array3<double> out(c.PRJOUT, kRows, 3);
    const int nfin = c.NFIN;
    const int groups = nfin / 5;
    const std::int32_t year = c.IPRJYR[j - 1];

    report::write(
        R"~(/ / "$" b23 "POPULATION BY SINGLE YEAR OF AGE: " i2 b1 a3 b1 i4 / / / b2 "AGE" b8 "MALES" b5 "FEMALES" b7 "TOTAL" b15 "AGE" b7 "MALES" b5 "FEMALES" b7 "TOTAL")~",
        {c.IDAY, month(c), year});
    // Ages 0 to 44 on the left, 45 to the open age on the right.
    for (int x = 0; x <= 44; ++x) {
        // A blank line opens each block of five ages, up to age 40.
        if (x % 5 == 0 && x <= 40) report::write("b1");
        const int right = x + 45;
        const double m = out(x + 1, 1, j), f = out(x + 1, 2, j), t = out(x + 1, 3, j);
        // A right-hand age below NFIN prints normally and NFIN prints with a plus. Ages above NFIN
        // leave the right half empty; with NFIN = 70, left rows 26 to 44 have no right half.
        if (right < nfin)
            report::write(R"~(b2 i3 b2 3*f12.0 b14 i3 b1 3*f12.0)~",
                          {x, m, f, t, right, out(right + 1, 1, j), out(right + 1, 2, j),
                           out(right + 1, 3, j)});
        else if (right == nfin)
            report::write(R"~(b2 i3 b2 3*f12.0 b14 i3 "+" 3*f12.0)~",
                          {x, m, f, t, right, out(right + 1, 1, j), out(right + 1, 2, j),
                           out(right + 1, 3, j)});
        else
            report::write(R"~(b2 i3 b2 3*f12.0)~", {x, m, f, t});
    }

    report::write(
        R"~(/ / "$" b19 "POPULATION IN FIVE-YEAR AGE GROUPS: " i2 b1 a3 b1 i4 / / b18 "ABSOLUTE NUMBERS" b26 "PERCENT " "DISTRIBUTION" / b2 "AGE" b8 "MALES" b5 "FEMALES" b7 "TOTAL" b13 "MALES" b5 "FEMALES" b7 "TOTAL" /)~",
        {c.IDAY, month(c), year});
    for (int g = 1; g <= groups; ++g) {
        const int r = 86 + g;
        report::write(R"~(b2 i3 b2 3*f12.0 b5 3*f12.2)~",
                      {5 * (g - 1), out(r, 1, j), out(r, 2, j), out(r, 3, j), out(r + 19, 1, j),
                       out(r + 19, 2, j), out(r + 19, 3, j)});
    }
    const int open = 87 + groups;
    report::write(R"~(b2 i3 "+" b1 3*f12.0 b5 3*f12.2)~",
                  {nfin, out(open, 1, j), out(open, 2, j), out(open, 3, j), out(open + 19, 1, j),
                   out(open + 19, 2, j), out(open + 19, 3, j)});
    const int total = 88 + groups;
    // The percentage columns of the total print the fixed text 100.00, not the stored value.
    report::write(R"~(/ b1 "TOTAL" b1 3*f12.0 b5 3(b6 "100.00"))~",
                  {out(total, 1, j), out(total, 2, j), out(total, 3, j)});

    // The base plane has no step, so vital statistics begin with the second output. They cover the
    // single year ending at the plane's date.
    if (!baseDate) {
        report::write(
            R"~(7(/) b16 "VITAL STATISTICS SUMMARY: " i2 b1 a3 b1 i4 " - " i2 b1 a3 b1 i4)~",
            {c.IDAY, month(c), year - 1LL, c.IDAY, month(c), year});
        report::write(
            R"~(/ / b23 "ABSOLUTE NUMBERS" b15 "ANNUAL VITAL RATES" / b18 "MALES" b4 "FEMALES" b4 "TOTAL" b8 "MALES" b4 "FEMALES" b4 "TOTAL")~");
        // Each line pairs a row of numbers with its row of rates: births 125 with 128, deaths 126
        // with 129, migrants 131 with 132, and growth 127 with 130.
        const auto line = [&](std::string_view layout, int count, int rate) {
            report::write(layout, {out(count, 1, j), out(count, 2, j), out(count, 3, j),
                                   out(rate, 1, j), out(rate, 2, j), out(rate, 3, j)});
        };
        line(R"~(/ b5 "BIRTHS" b2 3*f10.0 b3 3*f10.4)~", 125, 128);
        line(R"~(b5 "DEATHS" b2 3*f10.0 b3 3*f10.4)~", 126, 129);
        line(R"~(b5 "MIGRANTS" 3*f10.0 b3 3*f10.4)~", 131, 132);
        line(R"~(b5 "GROWTH" b2 3*f10.0 b3 3*f10.4)~", 127, 130);
    }
    // project treats false as a full drive and turns it into code 18.
    return report::reportWritesSucceeded();
}

void failNoSpace(const Call& c) {
    // The report is emptied first, so the text below is all it holds. Code 18 then replaces any
    // warning set earlier.
    report::restartReport();
    report::write(
        R"~(b19 "PROGRAM  EXECUTION  STOPPED  BECAUSE  NOT" / b19 "ENOUGH  SPACE  WAS AVAILABLE ON THE DRIVE" / b19 "DESIGNATED FOR OUTPUT.  EITHER CLEAR MORE" / b19 "SPACE  ON  THE DRIVE, OR CHANGE THE DRIVE" / b19 "DESIGNATION  USING OPTION D FROM THE MAIN" / b19 "MENU." /)~");
    c.IERROR = 18;
}

}  // namespace kalv::lib::projct
