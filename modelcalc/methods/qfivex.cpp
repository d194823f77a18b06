// QFIVEX: each group's proportion of children dead becomes q(x) by the multiplier equations of
// the family (Palloni-Heligman for families 1 to 5, with the mean age at childbearing;
// Trussell for 6 to 9) and is dated by the reference-time equations, both as the library's
// CEBCS has them for the tabulation by age of the mother. Each q(x) is then placed among the
// family's levels in "qtables.txt" by q(x) of the same age, between the two levels whose q(x)
// bracket it (linearly in the logits), and q(1), q(5) and e(0) are read at that place.
#include "qfivex.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cebcs/cebcs_tables.h"
#include "fortran_array.h"
#include "report.h"
#include "report_texts.h"
#include "single_precision.h"

namespace kalv::modelcalc {

namespace {

using lib::single;

constexpr int kGroups = 7;
constexpr int kFamilies = 9;
constexpr int kLines = 100;
constexpr std::array<int, kGroups> kAgeX = {1, 2, 3, 5, 10, 15, 20};
// Fields of a table line: q(x) of the ages above in 1 to 7, e(0) in 8.
constexpr int kFieldQ1 = 1, kFieldQ5 = 4, kFieldE0 = 8;

const double kDefaultAge = 27.0;
const double kLowestRatio = single(0.75f), kHighestRatio = single(1.5f);
const double kLowestQ = single(0.0000001f), kHighestQ = single(0.9999999f);

constexpr std::array<std::string_view, 12> kMonthName = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr std::string_view kErrorHead = R"~(" " / b5 "*** ERROR IN QFIVEX FOR DATA SET " a72 / )~";

double logit(double q) { return std::log(q / (1 - q)); }
double logistic(double y) { return 1 / (1 + std::exp(-y)); }

// One family's table lines as the estimates are placed on them: for sex 3 the males' and
// females' lines of the same level weighted by the births of each sex.
class FamilyLines {
  public:
    FamilyLines(std::span<const std::int32_t> nqtab, std::span<const double> qtab, int family,
                int sex, double srb)
        : qtab_(qtab, kLines, 8),
          family_(family),
          sex_(sex),
          srb_(srb),
          lines_(nqtab[static_cast<std::size_t>(family - 1)]) {}

    // Whether the block can serve: 2 to 100 lines whose e(0) rises from line to line and whose
    // q(x) lie strictly between 0 and 1, in each run that the sex needs.
    bool usable() const {
        if (lines_ < 2 || lines_ > kLines) return false;
        for (int run = 1; run <= 2; ++run) {
            if (sex_ != 3 && run != sex_) continue;
            for (int i = 1; i <= lines_; ++i) {
                const double e0 = field(i, kFieldE0, run);
                if (!(std::isfinite(e0) && e0 > 0)) return false;
                if (i > 1 && !(e0 > field(i - 1, kFieldE0, run))) return false;
                for (int k = 1; k <= kGroups; ++k) {
                    const double q = field(i, k, run);
                    if (!(q > 0 && q < 1)) return false;
                }
            }
        }
        return true;
    }

    double value(int line, int field) const {
        if (sex_ != 3) return this->field(line, field, sex_);
        return (srb_ * this->field(line, field, 1) + this->field(line, field, 2)) / (1 + srb_);
    }

    struct Indices {
        double q1 = 0, q5 = 0, q14 = 0, e0 = 0;
    };

    // The indices of the place where q(x) of field k equals q; all 0 when no two neighbouring
    // lines bracket it.
    Indices place(int k, double q) const {
        for (int i = 1; i < lines_; ++i) {
            const double a = value(i, k), b = value(i + 1, k);
            if ((a - q) * (b - q) > 0) continue;
            const double share = a == b ? 0.0 : (logit(q) - logit(a)) / (logit(b) - logit(a));
            auto mix = [&](int field) {
                return logistic((1 - share) * logit(value(i, field)) +
                                share * logit(value(i + 1, field)));
            };
            Indices r;
            r.q1 = mix(kFieldQ1);
            r.q5 = mix(kFieldQ5);
            r.q14 = (r.q5 - r.q1) / (1 - r.q1);
            r.e0 = (1 - share) * value(i, kFieldE0) + share * value(i + 1, kFieldE0);
            return r;
        }
        return {};
    }

  private:
    double field(int line, int k, int run) const { return qtab_(line, k, family_ + 9 * (run - 1)); }

    lib::Array3<const double> qtab_;
    int family_, sex_;
    double srb_;
    int lines_;
};

// A value of the report's result tables: "---" where no table of the family has the estimate.
std::string field(std::string_view format, bool shown) {
    return shown ? " " + std::string(format) : R"~( "      ---")~";
}

constexpr std::array<std::string_view, kFamilies> kFamilyHeadings = {
    "LAT AM", "CHILEAN", "SO ASIAN", "FAR EAST", "GENERAL", "WEST", "NORTH", "EAST", "SOUTH"};

// The rows of the report's tables: the women's age group in columns 4 to 8, the families' values
// in nine columns of 9 from column 52.
constexpr std::string_view kGroupColumn = R"~(b3 i2 "-" i2)~";

void writeHeadings(std::string_view layout, std::vector<report::Value> values) {
    for (std::string_view h : kFamilyHeadings) values.emplace_back(h);
    report::write(std::string(layout) + " 9*a9", values);
}

void writeReport(std::span<char> label, int month, int year, int sex, double age, double srb,
                 std::span<const double> ceb, std::span<const double> cs,
                 const lib::Array2<double>& qx, const lib::Array2<double>& tx,
                 const std::array<lib::Array2<double>, 4>& indices,
                 const lib::Array2<double>& refdat, std::span<const double> pdead) {
    report::write(
        R"~(" " b12 "INDIRECT ESTIMATION OF CHILD MORTALITY ON THE NEW MODEL LIFE TABLES )~"
        R"~(FOR " a72)~",
        {label});
    std::string setting = R"~(/ / b3 "ENUMERATION OF" a4 i6 "    SEX: " a "    MEAN AGE AT )~"
                          R"~(CHILDBEARING " f6.2)~";
    std::vector<report::Value> values{kMonthName[static_cast<std::size_t>(month - 1)], year,
                                      kSexName[static_cast<std::size_t>(sex)], age};
    if (sex == 3) {
        setting += R"~( "    SEX RATIO AT BIRTH " f6.3)~";
        values.emplace_back(srb);
    }
    report::write(setting, values);

    report::write(R"~(/ / b3 "PROBABILITY OF DYING BEFORE AGE X, Q(X)" / / b2 a6 b2 a10 a12 a11 )~"
                  R"~(a7 b10 "ORVANTA (PALLONI-HELIGMAN)" b16 "COALE-DEMENY (TRUSSELL)")~",
                  {"AGE OF", "CHILDREN", "CHILDREN", "PROPORTION", "AGE"});
    writeHeadings("b3 a5 b2 a10 a12 a11 a7 b1", {"WOMAN", "EVER BORN", "SURVIVING", "DEAD", "X"});
    for (int g = 1; g <= kGroups; ++g) {
        std::vector<report::Value> row{15 + 5 * (g - 1), 20 + 5 * (g - 1),
                                       ceb[g - 1],       cs[g - 1],
                                       pdead[g - 1],     kAgeX[static_cast<std::size_t>(g - 1)]};
        for (int f = 1; f <= kFamilies; ++f) row.emplace_back(qx(g, f));
        report::write(std::string(kGroupColumn) + " b2 f10.3 f12.3 f11.4 i7 b1 9*f9.5", row);
    }

    report::write(R"~(/ b3 "REFERENCE TIME T(X), YEARS BEFORE THE ENUMERATION" / / b2 a6)~",
                  {"AGE OF"});
    writeHeadings("b3 a5 b43", {"WOMAN"});
    for (int g = 1; g <= kGroups; ++g) {
        std::vector<report::Value> row{15 + 5 * (g - 1), 20 + 5 * (g - 1)};
        for (int f = 1; f <= kFamilies; ++f) row.emplace_back(tx(g, f));
        report::write(std::string(kGroupColumn) + " b43 9*f9.2", row);
    }

    constexpr std::array<std::string_view, 4> kSections = {
        "INFANT MORTALITY RATE, Q(1)", "PROBABILITY OF DYING BY AGE 5, Q(5)",
        "PROBABILITY OF DYING BETWEEN AGES 1 AND 5, Q(1,4)", "LIFE EXPECTANCY AT BIRTH, E(0)"};
    for (std::size_t s = 0; s < kSections.size(); ++s) {
        report::write("/ b3 a / / b2 a6 b8 a9 b8 a9",
                      {kSections[s], "AGE OF", "REF. DATE", "REF. DATE"});
        writeHeadings("b3 a5 b8 a9 b8 a9 b9", {"WOMAN", "ORVANTA", "C-DEMENY"});
        const std::string_view format = s == 3 ? "f9.2" : "f9.5";
        for (int g = 1; g <= kGroups; ++g) {
            std::string layout = std::string(kGroupColumn) + " b8 f9.2 b8 f9.2 b9";
            std::vector<report::Value> row{15 + 5 * (g - 1), 20 + 5 * (g - 1), refdat(g, 1),
                                           refdat(g, 6)};
            for (int f = 1; f <= kFamilies; ++f) {
                // An estimate outside the family's tables leaves every index 0.
                const bool shown = indices[3](g, f) != 0;
                layout += field(format, shown);
                if (shown) row.emplace_back(indices[s](g, f));
            }
            report::write(layout, row);
        }
    }
    report::write(R"~(/ b3 "---  NO TABLE OF THE FAMILY HAS THE ESTIMATED Q(X).")~", {});
}

}  // namespace

void QFIVEX(std::span<char> LABEL, std::int32_t& MONTH, std::int32_t& NYEAR, std::int32_t& NSEX,
            double& AGE, std::span<double> CEB, std::span<double> CS, double& SRB,
            std::span<std::int32_t> NQTAB, std::span<double> QTAB, std::span<double> Q1Q0,
            std::span<double> Q5Q0, std::span<double> Q4Q1, std::span<double> E0,
            std::span<double> REFDAT, std::span<double> QX, std::span<double> TX,
            std::span<double> PDEAD, std::span<std::int32_t> IAGE, std::int32_t& /*NPLT*/,
            std::int32_t& IOPENF, std::int32_t& IERROR) {
    IERROR = 0;
    report::ReportFiles files(IOPENF, report::Files::Report);
    auto fail = [&](int code, std::string_view body, std::initializer_list<report::Value> v) {
        std::vector<report::Value> all{LABEL};
        all.insert(all.end(), v.begin(), v.end());
        report::write(std::string(kErrorHead) + std::string(body), all);
        IERROR = code;
    };

    for (int g = 0; g < kGroups; ++g) {
        const auto within = [](double v) { return v > 0.0 && v < 10.0; };
        if (!within(CEB[g]) || !within(CS[g]) || !(CS[g] <= CEB[g]))
            return fail(1,
                        R"~(b5 "THE AVERAGE NUMBERS OF CHILDREN EVER BORN (CEB) AND SURVIVING )~"
                        R"~((CS) MUST BE ABOVE 0 AND BELOW 10," / b5 "AND CS NOT ABOVE CEB, IN )~"
                        R"~(EVERY AGE GROUP:" / / b5 "CEB " 7*f8.4 / b5 "CS  " 7*f8.4)~",
                        {CEB.first(kGroups), CS.first(kGroups)});
    }
    if (MONTH < 1 || MONTH > 12)
        return fail(2, R"~(b5 "THE MONTH MUST BE AN INTEGER VALUE FROM 1 TO 12, BUT MONTH =" i11)~",
                    {MONTH});
    // A mean age left out (0) stands for 27.
    const double age = AGE == 0.0 ? kDefaultAge : AGE;
    if (!(age >= 15.0 && age <= 50.0))
        return fail(3,
                    R"~(b5 "AVERAGE AGE AT CHILDBEARING MUST BE BETWEEN 15 AND 50. A VALUE OF " )~"
                    R"~(f7.2 " WAS GIVEN.")~",
                    {AGE});
    if (NSEX < 1 || NSEX > 3)
        return fail(4,
                    R"~(b5 "SEX MUST BE 1 (MALES), 2 (FEMALES) OR 3 (BOTH SEXES), BUT" i11 " WAS )~"
                    R"~(GIVEN.")~",
                    {NSEX});
    // The sex ratio weighs the two sexes' tables; only both sexes together need it.
    if (NSEX == 3 && !(SRB >= kLowestRatio && SRB <= kHighestRatio))
        return fail(5,
                    R"~(b5 "THE SEX RATIO AT BIRTH MUST BE WITHIN THE RANGE OF 0.75 AND 1.5." / )~"
                    R"~(b5 "THE VALUE ENTERED WAS " f8.3)~",
                    {SRB});

    lib::Array2<double> qx(QX, kGroups), tx(TX, kGroups), refdat(REFDAT, kGroups);
    const std::array<lib::Array2<double>, 4> indices = {
        lib::Array2<double>(Q1Q0, kGroups), lib::Array2<double>(Q5Q0, kGroups),
        lib::Array2<double>(Q4Q1, kGroups), lib::Array2<double>(E0, kGroups)};
    const double r1 = CEB[0] / CEB[1], r2 = CEB[1] / CEB[2];
    const double enumeration = NYEAR + (MONTH - 0.5) / 12.0;
    for (int g = 1; g <= kGroups; ++g) {
        PDEAD[g - 1] = 1.0 - CS[g - 1] / CEB[g - 1];
        IAGE[g - 1] = kAgeX[static_cast<std::size_t>(g - 1)];
    }

    std::vector<int> unusable;
    for (int f = 1; f <= kFamilies; ++f) {
        const FamilyLines lines(NQTAB, QTAB, f, NSEX, SRB);
        const bool placed = lines.usable();
        if (!placed) unusable.push_back(f);
        const int set = f <= 5 ? 0 : 1;
        for (int g = 1; g <= kGroups; ++g) {
            const auto& c = lib::cebcs_tables::kMultiplierByAge[g - 1][f - 1];
            double k = double(c[0]) + double(c[1]) * r1 + double(c[2]) * r2;
            if (f <= 5) k += double(c[3]) * age;
            double q = k * PDEAD[g - 1];
            if (!(q > 0.0)) q = kLowestQ;
            if (q >= 1.0) q = kHighestQ;
            qx(g, f) = q;
            const auto& t = lib::cebcs_tables::kTimeByAge[g - 1][set];
            tx(g, f) = double(t[0]) + double(t[1]) * r1 + double(t[2]) * r2;
            refdat(g, f) = enumeration - tx(g, f);
            const FamilyLines::Indices found = placed ? lines.place(g, q) : FamilyLines::Indices{};
            indices[0](g, f) = found.q1;
            indices[1](g, f) = found.q5;
            indices[2](g, f) = found.q14;
            indices[3](g, f) = found.e0;
        }
    }

    writeReport(LABEL, MONTH, NYEAR, NSEX, age, SRB, CEB, CS, qx, tx, indices, refdat, PDEAD);
    for (int f : unusable) {
        IERROR = 6;
        report::write(
            std::string(kErrorHead) +
                R"~(b5 "THE TABLES OF FAMILY BLOCK" i2 " (" a ") CANNOT BE USED: THERE )~"
                R"~(MUST BE 2 TO 100 LINES (" i11 " ARE GIVEN)," / b5 "WITH E(0) RISING )~"
                R"~(FROM LINE TO LINE AND EVERY Q(X) STRICTLY BETWEEN 0 AND 1.")~",
            {LABEL, f, kFamilyName[static_cast<std::size_t>(f)],
             NQTAB[static_cast<std::size_t>(f - 1)]});
    }
}

}  // namespace kalv::modelcalc
