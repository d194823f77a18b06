// Builds the New families' tables from the library's own model families.
//
// Within e(0) 20 to 80 a table is the family's own: its model probabilities of dying at the
// level of the family's parameter that gives the table the required e(0). The library closes a
// model table at 85 (families 1 to 5) or 80 (families 6 to 9); LIFTB carries it on to age 100
// with its old-age curve, and the 21 groups' q(x,n) so obtained are the table. Its e(0), m(x,n)
// and a(x,n) are those of the life table that LIFTB builds from those 21 values with the open
// group at 100, which is how the model-calculation component uses them.
//
// Above e(0) 80 the family's model groups are carried on linearly in the logits of q(x,n)
// from its own table at e(0) 80 (see Extension), and closed the same way.
#include "model_tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "icm/icm.h"
#include "liftb/liftb.h"
#include "mltdata/mltdata.h"

namespace kalv::modeltables {

namespace {

constexpr int kColM = 1, kColQ = 2, kColL = 3, kColE = 8, kColA = 9;

// Element (row, column) of a 101 by 9 life-table array, both counted from 1.
double cell(const std::vector<double>& table, int row, int column) {
    return table[static_cast<std::size_t>((row - 1) + 101 * (column - 1))];
}

int modelGroups(int family) { return family <= 5 ? 18 : 17; }
int modelOpenAge(int family) { return family <= 5 ? 85 : 80; }

double logit(double q) { return std::log(q / (1 - q)); }
double logistic(double y) { return 1 / (1 + std::exp(-y)); }

char kLabel[] = "New model life tables";

std::vector<double> runLiftb(std::array<double, 101> qxmx, int nfin, int numout, int sex) {
    std::vector<double> table(101 * 9);
    std::int32_t npg = 0, ntype = 1, nsex = sex, nplt = 2, iopenf = 0, ierror = 0;
    std::int32_t last = nfin, out = numout;
    lib::LIFTB(std::span<char>(kLabel, sizeof kLabel - 1), npg, last, out, ntype, nsex, nplt, qxmx,
               table, iopenf, ierror);
    if (ierror != 0 && ierror != 5)
        throw std::runtime_error("LIFTB refused a model table (code " + std::to_string(ierror) +
                                 ")");
    return table;
}

// The 21 groups' q(x,n) of a model table given by its model groups.
std::array<double, kGroups> closedAt100(const std::array<double, 101>& model, int family, int sex) {
    const std::vector<double> table = runLiftb(model, modelOpenAge(family), 100, sex);
    std::array<double, kGroups> q{};
    for (int k = 1; k <= kGroups; ++k) q[k - 1] = asWritten(cell(table, groupStart(k) + 1, kColQ));
    return q;
}

double e0Of(const std::array<double, kGroups>& q, int sex) {
    return cell(lifeTableOf(q, sex), 1, kColE);
}

// Finds the parameter at which e0At(parameter) equals the target, between two parameters at
// which it lies on either side (the Illinois form of false position).
template <class F>
double solve(F e0At, double a, double b, double target) {
    double fa = e0At(a) - target, fb = e0At(b) - target;
    if (fa * fb > 0) throw std::runtime_error("no model table of the family has that e(0)");
    int side = 0;
    for (int it = 0; it < 200; ++it) {
        if (std::fabs(fa) < 1e-10) return a;
        if (std::fabs(fb) < 1e-10) return b;
        const double c = b - fb * (b - a) / (fb - fa);
        const double fc = e0At(c) - target;
        if (fc * fb < 0) {
            a = b;
            fa = fb;
            side = 0;
        } else {
            if (side == 1) fa /= 2;
            side = 1;
        }
        b = c;
        fb = fc;
        if (std::fabs(b - a) < 1e-14 * (1 + std::fabs(b))) break;
    }
    return std::fabs(fa) < std::fabs(fb) ? a : b;
}

// The parameter at which e0At equals the target: the search starts from a parameter and
// widens in steps (a step that raises e(0)) until the target lies between two parameters.
template <class F>
double search(F e0At, double start, double step, double targetE0) {
    double p = start;
    const double direction = e0At(p) < targetE0 ? 1 : -1;
    for (int i = 0; i < 200; ++i) {
        const double next = p + direction * step;
        if ((e0At(next) - targetE0) * direction >= 0) return solve(e0At, p, next, targetE0);
        p = next;
    }
    throw std::runtime_error("no model table of the family has that e(0)");
}

// The parameter of a family's own table with the target e(0): its logit level falls as e(0)
// rises, its e(10) rises with it.
double ownParameter(int family, int sex, double targetE0) {
    auto e0At = [&](double p) {
        return e0Of(closedAt100(familyModel(family, sex, p), family, sex), sex);
    };
    return family <= 5 ? search(e0At, 0.0, -0.25, targetE0) : search(e0At, 50.0, 2.5, targetE0);
}

// A family carried on beyond its own tables: the logits of its model groups move on along one
// line per group through its own table at e(0) 80, all with the same slope (the mean slope of
// the groups between its own tables at 75 and 80) against the nominal e(0) s. The odds of dying
// of every age so fall by one factor, which keeps the family's age pattern of the odds as at
// 80; slopes of each group's own would carry the fast-falling child mortality of the 75-80
// stretch on to values far below any observed.
class Extension {
  public:
    Extension(int family, int sex) : family_(family) {
        const auto top = familyModel(family, sex, ownParameter(family, sex, kHighestOwnE0));
        const auto base = familyModel(family, sex, ownParameter(family, sex, kSlopeBaseE0));
        double sum = 0;
        for (int i = 1; i <= modelGroups(family); ++i) {
            const auto x = static_cast<std::size_t>(groupStart(i));
            top_[x] = logit(top[x]);
            sum += logit(top[x]) - logit(base[x]);
        }
        slope_ = sum / modelGroups(family) / (kHighestOwnE0 - kSlopeBaseE0);
    }
    std::array<double, 101> model(double s) const {
        std::array<double, 101> q{};
        for (int i = 1; i <= modelGroups(family_); ++i) {
            const auto x = static_cast<std::size_t>(groupStart(i));
            q[x] = logistic(top_[x] + slope_ * (s - kHighestOwnE0));
        }
        return q;
    }

  private:
    int family_;
    std::array<double, 101> top_{};
    double slope_ = 0;
};

Table completeTable(const std::array<double, kGroups>& q, int level, int sex) {
    Table t;
    t.e0 = level;
    t.q = q;
    const std::vector<double> lt = lifeTableOf(q, sex);
    for (int k = 1; k <= kGroups; ++k) {
        const int row = groupStart(k) + 1;
        t.m[k - 1] = asWritten(cell(lt, row, kColM));
        t.a[k - 1] = asWritten(cell(lt, row, kColA));
    }
    // Single years 2 to 4: the table's deaths between 1 and 5 spread over the years as the
    // library's interpolation of early-age mortality spreads them (its curve fitted to q(0,1),
    // q(1,4) and q(5,5)); from 5 on the table's survivors.
    std::array<double, 18> qxmx{};
    qxmx[0] = q[0];
    qxmx[1] = q[1];
    qxmx[2] = q[2];
    std::array<double, 6> slx{}, qs{};
    std::array<double, 8> params{};
    std::int32_t nplt = 2, iopenf = 0, ierror = 0;
    lib::ICM(std::span<char>(kLabel, sizeof kLabel - 1), qxmx, slx, nplt, params, qs, iopenf,
             ierror);
    const double l0 = cell(lt, 1, kColL), l1 = cell(lt, 2, kColL), l5 = cell(lt, 6, kColL);
    for (std::size_t i = 0; i < kQtableAges.size(); ++i) {
        const int x = kQtableAges[i];
        double lx;
        if (x == 1) {
            lx = l1;
        } else if (x < 5) {
            const double share = (slx[1] - slx[static_cast<std::size_t>(x)]) / (slx[1] - slx[5]);
            lx = l1 - share * (l1 - l5);
        } else {
            lx = cell(lt, x + 1, kColL);
        }
        t.qx[i] = x == 1 ? q[0] : 1 - lx / l0;
    }
    return t;
}

std::string formatted(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

constexpr std::array<std::string_view, kFamilies> kFamilyNames = {
    "Latin American", "Chilean", "South Asian", "Far East Asian", "General",
    "West",           "North",   "East",        "South"};
constexpr std::array<std::string_view, kSexes> kSexNames = {"Males", "Females"};

}  // namespace

double asWritten(double v) { return std::strtod(formatted("%.10f", v).c_str(), nullptr); }

std::array<double, 101> familyModel(int family, int sex, double parameter) {
    std::array<double, 101> q{};
    if (family >= 6) {
        // The Coale-Demeny regressions on e(10), combined as the library's MATCH combines them.
        for (int i = 1; i <= lib::mltdata::kCdGroups; ++i) {
            const lib::mltdata::CdCoefficients c = lib::mltdata::cdCoef(family, sex, i);
            const double qlin = c.A + c.B * parameter;
            const double qlog = std::pow(10.0, c.A2 + c.B2 * parameter) / 10000;
            double v = qlin;
            if (qlog < qlin)
                v = (qlin + qlog) / 2;
            else if (qlog > qlin && parameter > 54)
                v = qlog;
            q[static_cast<std::size_t>(groupStart(i))] = v;
        }
    } else {
        for (int i = 1; i <= lib::mltdata::kLogitGroups; ++i) {
            const double y = 2 * (lib::mltdata::logitMean(family, sex, i) +
                                  parameter * lib::mltdata::logitComponent(sex, i));
            q[static_cast<std::size_t>(groupStart(i))] = std::exp(y) / (1 + std::exp(y));
        }
    }
    return q;
}

std::vector<double> lifeTableOf(const std::array<double, kGroups>& q, int sex) {
    std::array<double, 101> qxmx{};
    for (int k = 1; k <= kGroups; ++k) qxmx[static_cast<std::size_t>(groupStart(k))] = q[k - 1];
    return runLiftb(qxmx, 100, 0, sex);
}

TableSet generate() {
    TableSet set;
    for (int sex = 1; sex <= kSexes; ++sex) {
        for (int family = 1; family <= kFamilies; ++family) {
            const Extension extension(family, sex);
            for (int level = 1; level <= kLevels; ++level) {
                const int e0 = kLowestE0 + level - 1;
                std::array<double, kGroups> q;
                if (e0 <= kHighestOwnE0) {
                    q = closedAt100(familyModel(family, sex, ownParameter(family, sex, e0)), family,
                                    sex);
                } else {
                    auto e0At = [&](double s) {
                        return e0Of(closedAt100(extension.model(s), family, sex), sex);
                    };
                    q = closedAt100(extension.model(search(e0At, kHighestOwnE0, 1.0, e0)), family,
                                    sex);
                }
                set.at(sex, family, level) = completeTable(q, e0, sex);
            }
        }
    }
    return set;
}

std::string mltqmaText(const TableSet& tables) {
    std::string out =
        "KALVENO New model life tables: blocks q(x n) then m(x n) then a(x n); within a block "
        "males then females; within a sex the nine families; within a family e(0) 20 to 100\r\n"
        "Quantity,Sex,Family,e(0)";
    for (int k = 1; k <= kGroups; ++k)
        out += "," + std::to_string(groupStart(k)) + "-" +
               std::to_string(k == 1   ? 1
                              : k == 2 ? 5
                                       : groupStart(k) + 5);
    out += "\r\n";
    constexpr std::array<std::string_view, 3> kBlockNames = {"nqx", "nmx", "nax"};
    for (int block = 1; block <= 3; ++block) {
        for (int sex = 1; sex <= kSexes; ++sex) {
            for (int family = 1; family <= kFamilies; ++family) {
                for (int level = 1; level <= kLevels; ++level) {
                    const Table& t = tables.at(sex, family, level);
                    const auto& values = block == 1 ? t.q : block == 2 ? t.m : t.a;
                    out += std::string(kBlockNames[block - 1]) + "," +
                           std::string(kSexNames[sex - 1]) + "," +
                           std::string(kFamilyNames[family - 1]) + "," + std::to_string(t.e0);
                    for (double v : values) out += "," + formatted("%.10f", v);
                    out += "\r\n";
                }
            }
        }
    }
    return out;
}

std::string qtablesText(const TableSet& tables) {
    std::string out =
        "  5 lines follow before the first family block\r\n"
        "KALVENO New model life tables: probabilities of dying q(x) by exact age x, for the "
        "estimates of child mortality\r\n"
        "Nine family blocks: Latin American, Chilean, South Asian, Far East Asian, General, "
        "West, North, East, South\r\n"
        "Each block: a line with the number of levels, then one line per level for males, then "
        "the same for females\r\n"
        "Characters 1-7 level, 8-12 e(0), then q(1) q(2) q(3) q(4) q(5) q(10) q(15) q(20) in "
        "13-20, 22-29, 31-38, 40-47, 49-56, 58-65, 67-74, 76-83\r\n"
        "  level e(0)";
    for (std::size_t i = 0; i < kQtableAges.size(); ++i) {
        char heading[32];
        std::snprintf(heading, sizeof heading, "%s%8s", i == 0 ? "" : " ",
                      ("q(" + std::to_string(kQtableAges[i]) + ")").c_str());
        out += heading;
    }
    out += "\r\n";
    for (int family = 1; family <= kFamilies; ++family) {
        char line[128];
        std::snprintf(line, sizeof line, "%5d %s\r\n", kLevels,
                      std::string(kFamilyNames[family - 1]).c_str());
        out += line;
        for (int sex = 1; sex <= kSexes; ++sex) {
            for (int level = 1; level <= kLevels; ++level) {
                const Table& t = tables.at(sex, family, level);
                std::snprintf(line, sizeof line, "%7d%4d ", level, t.e0);
                out += line;
                for (std::size_t i = 0; i < t.qx.size(); ++i)
                    out += (i == 0 ? "" : " ") + formatted("%8.6f", t.qx[i]);
                out += "\r\n";
            }
        }
    }
    return out;
}

}  // namespace kalv::modeltables
