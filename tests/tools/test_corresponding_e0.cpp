// The generator of the corresponding-life-expectancy tables: what it writes today is what the
// library holds, and its fit gives back the columns published with the methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "corresponding_e0.h"
#include "temp_dir.h"

namespace {

using namespace kalv::tools::e0fit;

std::string committed(const std::string& relative) {
    return kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/" + relative);
}

TEST(CorrespondingE0Generator, RegeneratesTheCommittedTables) {
    const Tables tables = fitAll();
    EXPECT_EQ(widowSource(tables), committed("library/methods/widow/widow_e0_coefficients.cpp"))
        << "run corresponding-e0 and review the change";
    EXPECT_EQ(orphanSource(tables), committed("library/methods/orphan/orphan_e0_coefficients.cpp"))
        << "run corresponding-e0 and review the change";
}

// The published columns were fitted the same way to the same model tables, so the fit must give
// the same K and every b, rounded like them to five decimals, within five units of the fifth
// decimal (the largest difference found is 4e-5, in the first entries of West males); the curves
// then differ by less than 0.05 years anywhere in the family's range.
TEST(CorrespondingE0Generator, FitReproducesThePublishedColumns) {
    constexpr double kCoefficientTolerance = 5e-5 + 1e-9;
    constexpr double kYearsTolerance = 0.05;
    for (const GivenColumn& g : givenColumns()) {
        const std::vector<ModelTable> tables = modelTables(g.family, g.sex);
        for (std::size_t k = 1; k <= g.entries.size(); ++k) {
            SCOPED_TRACE((g.orphan ? "ORPHAN" : "WIDOW") + std::string(" sex ") +
                         std::to_string(g.sex) + " target " +
                         std::to_string(static_cast<int>(g.target)) + " family " +
                         std::to_string(g.family) + " k " + std::to_string(k));
            const int from = g.orphan ? orphanFrom() : widowFrom();
            const int to = g.orphan ? orphanTo(k) : widowTo(k);
            const Coefficients fitted = fit(tables, from, to, g.target);
            const Coefficients& published = g.entries[k - 1];
            EXPECT_EQ(fitted[4], published[4]) << "K";
            for (int c = 0; c < 4; ++c) {
                const double rounded = std::round(fitted[c] * 1e5) / 1e5;
                EXPECT_NEAR(rounded, published[c], kCoefficientTolerance) << "b" << c;
            }
            double largest = 0;
            for (const ModelTable& t : tables) {
                const double s = t.l[to] / t.l[from];
                largest = std::max(largest, std::fabs(curve(fitted, s) - curve(published, s)));
            }
            EXPECT_LT(largest, kYearsTolerance);
        }
    }
}

}  // namespace
