// The adjusted distribution of a row follows the cohorts of the adjusted life table back through
// the growth rates of the period: the person-years of each group are discounted by the growth
// accumulated from birth to the group's middle, the open group by its own expectation of life.
#include "presto/presto_distribution.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "presto/intercensal_labels.h"
#include "labels.h"
#include "report.h"
#include "single_precision.h"

namespace kalv::lib::presto {

namespace {

// Columns of the life-table array.
constexpr int kColL = 5, kColE = 8;

// Years of growth at rate R(1) by which the 0-5 group is discounted in adjustedDistribution; later
// groups add 2.5 years at each of two neighbouring rates instead.
const double kFirstGroupGrowth = single(2.3f);
// Added before truncation in ratioText, so a ratio just under a whole number counts as that
// number: 0.9996 gives whole 1 and marker '1'.
const double kRatioRounding = single(0.0005f);
// Replaces a fraction that is zero or negative, as in 0.9996 - 1 = -0.0004, so the printed
// fraction is never negative.
const double kLeastFraction = single(0.0001f);

// Broad-group arrays are indexed 1..5, with entry 0 unused.
constexpr int kBroadGroups = 5;

// Broad group of five-year group i.
int broadGroup(int i) {
    // Groups span ages 5(i-1) to 5i, so 1 is 0-5, 2-3 are 5-15, 4-10 are 15-50, 11-13 are 50-65,
    // and 14 on, including any open group, fall in 65+.
    if (i == 1) return 1;
    if (i <= 3) return 2;
    if (i <= 10) return 3;
    if (i <= 13) return 4;
    return 5;
}

// Row age+1 of the table holds exact age `age`, so the rows are 1-based with age 0 in row 1.
double lifeTable(const Array2<double>& t, int age, int column) { return t(age + 1, column); }

constexpr std::string_view kHeading =
    R"L("$OBSERVED AND ADJUSTED INTERCENSAL AGE DISTRIBUTION AND " "RATIOS FOR " a40 b1 "MODEL:" 2*a8)L";
constexpr std::string_view kHeadingOwn =
    R"L("$OBSERVED AND ADJUSTED INTERCENSAL AGE DISTRIBUTION AND " "RATIOS FOR " a40 b1 "MODEL: " a40)L";
constexpr std::string_view kColumnHeading = R"L(/ / / b9 "REGRESSION" b36 "AGE GROUPS")L";
constexpr std::string_view kBroadHeading =
    R"L(/ / / / / b36 "REGRESSION" b27 "AGE GROUPS" / b38 "POINTS" b10 "0-5" b8 "5-15" b7 "15-50" b7 "50-65" b9 "65+")L";
constexpr std::string_view kBroadRule = R"L(b28 77("-"))L";
constexpr std::string_view kBroadObserved = R"L(b28 "OBSERVED" b9 5(b8 f4.3))L";
constexpr std::string_view kBroadAdjusted = R"L(b28 a8 b3 i2 "-" i2 b1 5(b8 f4.3))L";
constexpr std::string_view kBroadRatio = R"L(b28 a8 b3 i2 "-" i2 b1 5(b7 a1 f4.3))L";

constexpr std::string_view kBlankLabel = "        ";

// Only the third row carries a label, so the word sits beside the block of rows rather than its
// top line.
std::string_view adjustedLabel(int row) { return row == 3 ? "ADJUSTED" : kBlankLabel; }

// Spreads the 8-character caption "RATIO OF / OBSERVED / TO / ADJUSTED" down rows 3 to 6, and nags
// 1 changes only the first word of it.
std::string_view ratioLabel(int row, int nags) {
    switch (row) {
        case 3:
            return nags == 1 ? "RATIO   " : "RATIO OF";
        case 4:
            return "OBSERVED";
        case 5:
            return "   TO   ";
        case 6:
            return "ADJUSTED";
        default:
            return kBlankLabel;
    }
}

}  // namespace

// The comparison ends at whichever open group is younger: nval 18 and np 16 give 17 groups, while
// nval 14 and np 16 give 14.
int comparedGroups(int nval, int np) { return std::min(nval - 1, np) + 1; }

ObservedDistribution observedDistribution(std::span<const double> p1, std::span<const double> p2,
                                          int groups) {
    ObservedDistribution o;
    o.groups = groups;
    double total = 0;
    // Each group's observed size is the geometric mean of its two census counts, and the
    // proportions divide by the sum of those means.
    for (int j = 1; j <= groups; ++j) total += std::sqrt(p1[j - 1] * p2[j - 1]);
    for (int i = 1; i <= groups; ++i) {
        o.proportion[i] = std::sqrt(p1[i - 1] * p2[i - 1]) / total;
        o.broad[broadGroup(i)] += o.proportion[i];
    }
    return o;
}

AdjustedDistribution adjustedDistribution(const ObservedDistribution& observed,
                                          std::span<const double> R, const Array2<double>& table,
                                          int np) {
    // g is the table's own open group, starting at exact age 5 np.
    const int g = np + 1;
    const int groups = observed.groups;
    auto r = [&](int k) { return R[k - 1]; };

    std::array<double, 20> a{};
    // e is the negative growth accumulated from birth to a group's middle, so that group 2 gets e
    // = -2.3 R(1) - 2.5 (R(1) + R(2)).
    double e = -kFirstGroupGrowth * r(1);
    // The first group takes the column-L entries at exact ages 0 and 1, the two rows it spans.
    a[1] = std::exp(e) * (lifeTable(table, 0, kColL) + lifeTable(table, 1, kColL));
    for (int i = 2; i <= np; ++i) {
        e = e - 2.5 * (r(i - 1) + r(i));
        a[i] = std::exp(e) * lifeTable(table, 5 * (i - 1), kColL);
    }
    // The open group's middle lies one expectation of life past age 5 np, and both R(np) and R(g)
    // apply over that distance.
    e = e - (r(np) + r(g)) * lifeTable(table, 5 * np, kColE);
    a[g] = std::exp(e) * lifeTable(table, 5 * np, kColL);
    // When fewer groups are compared than the table has, groups+1..g are folded into the last
    // compared group, which becomes the open one. comparedGroups never exceeds np+1, so the loop
    // never reaches past g.
    for (int i = groups + 1; i <= g; ++i) a[groups] += a[i];

    double total = 0;
    for (int i = 1; i <= groups; ++i) total += a[i];
    AdjustedDistribution d;
    for (int i = 1; i <= groups; ++i) {
        a[i] /= total;
        // The proportion is rounded to single precision, while the ratio on the next line uses the
        // unrounded value.
        d.proportion[i] = static_cast<float>(a[i]);
        d.ratio[i] = observed.proportion[i] / a[i];
        d.broad[broadGroup(i)] += d.proportion[i];
    }
    for (int b = 1; b <= kBroadGroups; ++b)
        d.broadRatio[b] = observed.broad[b] / static_cast<double>(d.broad[b]);
    return d;
}

bool isFinite(const AdjustedDistribution& d) {
    auto finite = [](double v) { return std::isfinite(v); };
    // The unused index-0 entries are zero and pass the check.
    return std::all_of(d.proportion.begin(), d.proportion.end(), finite) &&
           std::all_of(d.ratio.begin(), d.ratio.end(), finite) &&
           std::all_of(d.broad.begin(), d.broad.end(), finite) &&
           std::all_of(d.broadRatio.begin(), d.broadRatio.end(), finite);
}

RatioText ratioText(double v) {
    // A ratio of 1.2345 gives whole 1, marker '1' and fraction 0.2345, and 0.87 gives a blank
    // marker and 0.87.
    const double whole = std::trunc(v + kRatioRounding);
    char marker = ' ';
    // From 10 on the marker is '*' and the tens are lost, so 12.3 prints as '*' followed by .300.
    if (whole >= 10)
        marker = '*';
    else if (whole >= 1)
        marker = static_cast<char>('0' + static_cast<int>(whole));
    double fraction = v - whole;
    if (fraction <= 0) fraction = kLeastFraction;
    return {marker, fraction};
}

void writeDistributions(std::span<char> LABEL, std::span<char> LBLAVE, std::int32_t NREG, int nags,
                        const ObservedDistribution& observed,
                        std::span<const DistributionRow> rows) {
    const int n = observed.groups;
    const std::string count = std::to_string(n);
    // Each group's field, b2 f4.3 or b1 a1 f4.3, is six columns wide, so the rule is 18 columns
    // plus 6 per group.
    const std::string dashes = "b1 18(\"-\") " + std::to_string(6 * n) + "(\"-\")";

    // With NREG 0 the model is the caller's own pattern, named by LBLAVE; otherwise it is the
    // family name, printed in two a8 parts.
    if (NREG == 0)
        report::write(kHeadingOwn, {LABEL, LBLAVE});
    else
        report::write(kHeading,
                      {LABEL, report::tableFamilyName(NREG)[0], report::tableFamilyName(NREG)[1]});
    report::write(kColumnHeading);

    std::vector<report::Value> ages;
    // Each closed group gives its lower and upper ages, and the last group gives only its start,
    // printed with "+". For n 14 this runs 0-5 through 60-65, then 65+.
    for (int i = 1; i < n; ++i) {
        ages.emplace_back(5 * (i - 1));
        ages.emplace_back(5 * i);
    }
    ages.emplace_back(5 * (n - 1));
    report::write("b11 \"POINTS\" b2 " + std::to_string(n - 1) + "(b1 i2 \"-\" i2) b1 i2 \"+\"",
                  ages);
    report::write(dashes);

    report::write("b1 \"OBSERVED\" b10 " + count + "(b2 f4.3)",
                  {std::span<const double>(observed.proportion).subspan(1, n)});
    report::write(dashes);

    const std::string adjustedLayout = "b1 a8 b3 i2 \"-\" i2 b2 " + count + "(b2 f4.3)";
    // Rows are numbered 1.. from their position, and that number picks the caption line.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DistributionRow& row = rows[k];
        std::vector<report::Value> values{adjustedLabel(static_cast<int>(k) + 1), row.lower,
                                          row.upper};
        for (int i = 1; i <= n; ++i)
            values.emplace_back(static_cast<double>(row.distribution.proportion[i]));
        report::write(adjustedLayout, values);
    }
    report::write(dashes);

    const std::string ratioLayout = "b1 a8 b3 i2 \"-\" i2 b2 " + count + "(b1 a1 f4.3)";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DistributionRow& row = rows[k];
        std::vector<std::string> markers;
        markers.reserve(n);
        std::vector<report::Value> values{ratioLabel(static_cast<int>(k) + 1, nags), row.lower,
                                          row.upper};
        std::vector<double> fractions;
        for (int i = 1; i <= n; ++i) {
            const RatioText t = ratioText(row.distribution.ratio[i]);
            markers.emplace_back(1, t.marker);
            fractions.push_back(t.fraction);
        }
        // Marker and fraction alternate per group to match the a1 f4.3 pairs of ratioLayout.
        for (int i = 0; i < n; ++i) {
            values.emplace_back(markers[i]);
            values.emplace_back(fractions[i]);
        }
        report::write(ratioLayout, values);
    }
    report::write(dashes);

    report::write(kBroadHeading);
    report::write(kBroadRule);
    // Broad entries 1..5 are passed, skipping the unused entry 0.
    report::write(kBroadObserved, {std::span<const double>(observed.broad).subspan(1, 5)});
    report::write(kBroadRule);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DistributionRow& row = rows[k];
        std::vector<report::Value> values{adjustedLabel(static_cast<int>(k) + 1), row.lower,
                                          row.upper};
        for (int b = 1; b <= kBroadGroups; ++b)
            values.emplace_back(static_cast<double>(row.distribution.broad[b]));
        report::write(kBroadAdjusted, values);
    }
    report::write(kBroadRule);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DistributionRow& row = rows[k];
        std::vector<std::string> markers;
        std::vector<double> fractions;
        for (int b = 1; b <= kBroadGroups; ++b) {
            // The broad ratios are shown from their single-precision values.
            const RatioText t = ratioText(static_cast<float>(row.distribution.broadRatio[b]));
            markers.emplace_back(1, t.marker);
            fractions.push_back(t.fraction);
        }
        std::vector<report::Value> values{ratioLabel(static_cast<int>(k) + 1, nags), row.lower,
                                          row.upper};
        for (int b = 0; b < kBroadGroups; ++b) {
            values.emplace_back(markers[b]);
            values.emplace_back(fractions[b]);
        }
        report::write(kBroadRatio, values);
    }
    report::write(kBroadRule);
}

// Up to nine rows are held. Row rho holds proportions and row rho+9 ratios, columns 15..14+n hold
// the groups and columns 10..14 the broad groups, and row 20 holds the observed values.
void storeDistributions(const Array2<double>& bigarr, const ObservedDistribution& observed,
                        std::span<const DistributionRow> rows) {
    const int n = observed.groups;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int rho = static_cast<int>(k) + 1;
        const AdjustedDistribution& d = rows[k].distribution;
        for (int i = 1; i <= n; ++i) {
            bigarr(rho, 14 + i) = d.proportion[i];
            bigarr(rho + 9, 14 + i) = d.ratio[i];
        }
        for (int b = 1; b <= kBroadGroups; ++b) {
            bigarr(rho, 9 + b) = d.broad[b];
            bigarr(rho + 9, 9 + b) = d.broadRatio[b];
        }
    }
    for (int i = 1; i <= n; ++i) bigarr(20, 14 + i) = observed.proportion[i];
    for (int b = 1; b <= kBroadGroups; ++b) bigarr(20, 9 + b) = observed.broad[b];
}

}  // namespace kalv::lib::presto
