// One WIDOW or ORPHAN call with every argument at hand, run in a fresh folder so that its report
// can be read back. Outputs start as sentinels, so a test sees what the method wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "orphan/orphan.h"
#include "golden.h"
#include "temp_dir.h"
#include "widow/widow.h"

namespace kalv::test {

inline constexpr double kSentinel = -7.0;
inline constexpr std::int32_t kIntSentinel = -7;

struct WidowCall {
    std::string label = "WIDOW TEST DATA";
    std::int32_t month = 6, nyear = 1980, nsex = 2;
    double smamm = 25.0, smamf = 20.0;
    std::vector<double> pnw = {0.99, 0.975, 0.96, 0.93, 0.89, 0.84, 0.77, 0.69};
    std::vector<double> surv = std::vector<double>(8, kSentinel);
    std::vector<double> ae0 = std::vector<double>(72, kSentinel), ae20 = ae0;
    std::vector<std::int32_t> iglnum = std::vector<std::int32_t>(72, kIntSentinel);
    std::vector<std::int32_t> iyr = std::vector<std::int32_t>(8, kIntSentinel), imnref = iyr;
    std::int32_t iopenf = 1, ierror = -1;
    std::string report;

    void run() {
        InTempDir dir;
        kalv::lib::WIDOW(label, month, nyear, nsex, smamm, smamf, pnw, surv, ae0, ae20, iglnum, iyr,
                         imnref, iopenf, ierror);
        report = readFile("output.res");
    }
    // Group i (1-8) by family j (1-9).
    double e0(int i, int j) const { return ae0[(i - 1) + 8 * (j - 1)]; }
    double e20(int i, int j) const { return ae20[(i - 1) + 8 * (j - 1)]; }
    std::int32_t flag(int i, int j) const { return iglnum[(i - 1) + 8 * (j - 1)]; }
};

struct OrphanCall {
    std::string label = "ORPHAN TEST DATA";
    std::int32_t month = 6, nyear = 1980;
    double age = 27.0;
    std::vector<double> snor = {0.97, 0.94, 0.90, 0.85, 0.78, 0.69, 0.58};
    std::vector<double> ceb = {0.2, 1.4, 3.0, 0, 0, 0, 0};
    std::vector<double> adsurv = std::vector<double>(63, kSentinel);
    std::vector<double> ae0 = std::vector<double>(63, kSentinel), ae20 = ae0;
    std::vector<std::int32_t> iglnum = std::vector<std::int32_t>(63, kIntSentinel);
    std::vector<std::int32_t> iyr = std::vector<std::int32_t>(7, kIntSentinel), imnref = iyr;
    std::int32_t iopenf = 1, ierror = -1;
    std::string report;

    void run() {
        InTempDir dir;
        kalv::lib::ORPHAN(label, month, nyear, age, snor, ceb, adsurv, ae0, ae20, iglnum, iyr,
                          imnref, iopenf, ierror);
        report = readFile("output.res");
    }
    // Equation j (1-9) by group i (1-7).
    double surv(int j, int i) const { return adsurv[(j - 1) + 9 * (i - 1)]; }
    // Group i (1-7) by family j (1-9).
    double e0(int i, int j) const { return ae0[(i - 1) + 7 * (j - 1)]; }
    double e20(int i, int j) const { return ae20[(i - 1) + 7 * (j - 1)]; }
    std::int32_t flag(int i, int j) const { return iglnum[(i - 1) + 7 * (j - 1)]; }
};

// Compares a report with its reviewed copy in the test data folder; KALV_UPDATE_GOLDENS=1
// rewrites the copy instead (review the difference before committing it).
inline void compareWithGolden(const std::string& report, const std::string& name) {
    KALV_EXPECT_GOLDEN(name, report);
}

}  // namespace kalv::test
