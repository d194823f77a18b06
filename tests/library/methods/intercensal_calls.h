// PRESTO and CENCT calls with every argument at hand, run in a fresh folder so that the report can
// be read back, and the two censuses of the tests: an invented pair with the age misreporting of
// a real count, and two censuses of a stable population built from a model table.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cenct/cenct.h"
#include "match/match.h"
#include "presto/presto.h"
#include "temp_dir.h"

namespace kalv::test {

using Groups = std::array<double, 18>;

// Females by five-year group, 0-5 to 85+, counted in July 1960 and October 1970.
inline const Groups kCensus1 = {165641, 151828, 128014, 106750, 95411, 83438, 66623, 59805, 47842,
                                44181,  34112,  29807,  22092,  18744, 12953, 9090,  5236,  4141};
inline const Groups kCensus2 = {218478, 196271, 165454, 140772, 125770, 106824, 87865, 78834, 63103,
                                57124,  44070,  38532,  29446,  24232,  16736,  11749, 6904,  5297};

struct PrestoCall {
    std::string label = "PRESTO TEST";
    std::int32_t month1 = 7, year1 = 1960, month2 = 10, year2 = 1970, nval = 18;
    double pstar1 = 90000, pstar5 = 85000;
    std::int32_t nsex = 2, nreg = 1, nparm = 3, nage = 5;
    double cmp = 85000;
    Groups pop1 = kCensus1, pop2 = kCensus2;
    Groups ave{};
    std::string lblave = "OWN PATTERN";
    Groups r{}, c{}, eirx{}, slx{}, xval{}, yval{};
    std::vector<double> bigarr = std::vector<double>(20 * 32, 0.0);
    std::array<double, 7> bigprm{};
    std::int32_t numprn = -1, nags = -1, nnoag = -1;
    std::int32_t iopenf = 1, ierror = -1;
    std::string report, table;

    void run() {
        InTempDir dir;
        std::string lab = label, lbl = lblave;
        kalv::lib::PRESTO(lab, month1, year1, month2, year2, nval, pstar1, pstar5, nsex, nreg,
                          nparm, nage, cmp, pop1, pop2, ave, lbl, r, c, eirx, slx, xval, yval,
                          bigarr, bigprm, numprn, nags, nnoag, iopenf, ierror);
        report = readFile("output.res");
        table = readFile("output.csv");
    }
    // BIGARR(row, column), 1-based.
    double big(int row, int column) const { return bigarr[(row - 1) + 20 * (column - 1)]; }
};

struct CenctCall {
    std::string label = "CENCT TEST";
    std::int32_t month1 = 7, year1 = 1960, month2 = 10, year2 = 1970, nval = 18, nopt = 1;
    std::int32_t nsex = 2, nreg = 1, nparm = 4, nage = 0;
    double cmp = 55;
    Groups pop1 = kCensus1, pop2 = kCensus2;
    Groups ave{}, deaths{};
    std::array<double, 9> dthcmp{}, cencmp{};
    std::string lblave = "OWN PATTERN";
    std::vector<double> prgrp1 = std::vector<double>(20 * 10, -1.0);
    std::vector<double> prgrp2 = std::vector<double>(9 * 9, -1.0);
    std::int32_t iopenf = 1, ierror = -1;
    std::string report, table;

    void run() {
        InTempDir dir;
        std::string lab = label, lbl = lblave;
        kalv::lib::CENCT(lab, month1, year1, month2, year2, nval, nopt, nsex, nreg, nparm, nage,
                         cmp, pop1, pop2, ave, deaths, dthcmp, cencmp, lbl, prgrp1, prgrp2, iopenf,
                         ierror);
        report = readFile("output.res");
        table = readFile("output.csv");
    }
    double grp1(int row, int column) const { return prgrp1[(row - 1) + 20 * (column - 1)]; }
    double grp2(int row, int column) const { return prgrp2[(row - 1) + 9 * (column - 1)]; }
    // DTHCMP / CENCMP (s, e): lower age 5s, upper age 55 + 5e.
    double deathsCompleteness(int s, int e) const { return dthcmp[(s - 1) + 3 * (e - 1)]; }
    double censusCompleteness(int s, int e) const { return cencmp[(s - 1) + 3 * (e - 1)]; }
};

// A model life table from MATCH: family, sex and e(0); cells by age and column (1 m ... 9 a).
struct ModelTable {
    std::vector<double> array = std::vector<double>(101 * 9, 0.0);
    std::int32_t ierror = -1;

    ModelTable(std::int32_t nreg, std::int32_t nsex, double e0) {
        std::string label = "MODEL", lbl = "";
        std::int32_t nparm = 4, nage = 0, nplt = 2, iopenf = 0;
        double cmp = e0, cmp2 = 0, rnge = 0;
        std::array<double, 18> ave{};
        std::vector<double> qres(19 * 9 * 50);
        std::array<double, 50> cmpval{};
        std::array<std::int32_t, 50> iqflag{};
        kalv::lib::MATCH(label, nsex, nreg, nparm, nage, cmp, cmp2, rnge, ave, array, nplt, qres,
                         cmpval, iqflag, lbl, iopenf, ierror);
    }
    double at(int age, int column) const { return array[age + 101 * (column - 1)]; }
};

// The population of a stable population with growth rate r and the model's survivorship, in the
// groups 0-5, ..., 80-85 and 85+ (the model's table runs on beyond its open age, closed at 100),
// scaled to `births` a year `years` after the reference date. Survivorship is taken as
// exponential within each five-year interval (the first interval from l(0), l(1) and l(5)), so
// the groups are exact integrals of e^(-r a) l(a).
inline Groups stablePopulation(const ModelTable& model, double r, double births, double years) {
    auto l = [&](int age) { return model.at(age, 3) / 100000; };
    // Integral over [a, b] of e^(-r x) l(x) with l exponential between l(a) and l(b).
    auto piece = [&](double a, double b, double la, double lb) {
        const double mu = std::log(lb / la) / (b - a) - r;
        return la * std::exp(-r * a) * (std::exp(mu * (b - a)) - 1) / mu;
    };
    Groups p{};
    p[0] = piece(0, 1, l(0), l(1)) + piece(1, 5, l(1), l(5));
    for (int k = 2; k <= 17; ++k) {
        const int a = 5 * (k - 1);
        p[k - 1] = piece(a, a + 5, l(a), l(a + 5));
    }
    // 85+: the table's closed rows to 100, then its open interval as a constant death rate.
    double open = 0;
    for (int a = 85; a < 100; a += 5) open += piece(a, a + 5, l(a), l(a + 5));
    const double m100 = model.at(100, 1);
    open += l(100) * std::exp(-r * 100) / (m100 + r);
    p[17] = open;
    for (double& v : p) v *= births * std::exp(r * years);
    return p;
}

// The deaths of each group of that stable population between the reference date and `years`
// later: a group's deaths in a year are its entries at the lower age, less its exits at the
// upper age, less its growth.
inline Groups stableDeaths(const ModelTable& model, double r, double births, double years) {
    const Groups p = stablePopulation(model, r, births, 0);
    auto entries = [&](int age) { return births * std::exp(-r * age) * model.at(age, 3) / 100000; };
    Groups d{};
    for (int k = 1; k <= 18; ++k) {
        const double lower = entries(5 * (k - 1));
        const double upper = k < 18 ? entries(5 * k) : 0;
        d[k - 1] = (lower - upper - r * p[k - 1]) * (std::exp(r * years) - 1) / r;
    }
    return d;
}

// The groups from `nval` on taken into one open group.
inline Groups openAt(Groups g, int nval) {
    for (int k = nval + 1; k <= 18; ++k) {
        g[nval - 1] += g[k - 1];
        g[k - 1] = 0;
    }
    return g;
}

}  // namespace kalv::test
