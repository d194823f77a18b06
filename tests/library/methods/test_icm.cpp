// ICM: the worked example, the input check, the report switch and a fit that does not converge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "icm/icm.h"
#include "kalvlib4/kalvlib4.h"
#include "server_state.h"
#include "golden.h"
#include "temp_dir.h"
#include "tolerances.h"

using kalv::test::kLongChain;

using namespace kalv::lib;
using kalv::test::InTempDir;
using kalv::test::readFile;

namespace {

// Every output array is filled with this value, so the tests see which cells ICM writes. Only
// qxmx[0..2] are inputs.
constexpr double kIcmUntouched = -777.0;

// l(1) and l(5) of the curve fitted to the worked example's probabilities, a fit that stops on
// a tolerance; measured: the largest difference is 2.4e-7.
constexpr double kFittedSurvivors = 1e-3;

// Arguments of one ICM call. The three probabilities go into the first three cells of qxmx, and
// the other cells and the outputs start at the sentinel. ierror starts at -1, so a call must set
// it.
struct IcmCall {
    std::string label = "ICM worked example";
    std::array<double, 18> qxmx{};
    std::array<double, 6> slx{};
    std::array<double, 8> t{};
    std::array<double, 6> qs{};
    std::int32_t nplt = 0, iopenf = 1, ierror = -1;

    IcmCall(double q01, double q15, double q510) {
        qxmx.fill(kIcmUntouched);
        qxmx[0] = q01;
        qxmx[1] = q15;
        qxmx[2] = q510;
        slx.fill(kIcmUntouched);
        t.fill(kIcmUntouched);
        qs.fill(kIcmUntouched);
    }
    void run() { ICM(std::span<char>(label), qxmx, slx, nplt, t, qs, iopenf, ierror); }
};

// Rounds to five decimals, the precision of the worked example's expected values.
double round5(double v) { return std::round(v * 1e5) / 1e5; }

}  // namespace

TEST(Icm, WorkedExampleIsFittedExactly) {
    InTempDir dir;
    IcmCall c(0.1, 0.05, 0.01);
    c.run();
    EXPECT_EQ(c.ierror, 0);
    // The expected T(1..3) and QS(1..5) of the worked example, compared after rounding.
    const double t[] = {0.03509, 0.30856, 0.31879};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(round5(c.t[k]), t[k]) << "T(" << k + 1 << ")";
    const double qs[] = {0.10000, 0.02600, 0.01261, 0.00741, 0.00481};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(round5(c.qs[x]), qs[x]) << "QS(" << x + 1 << ")";
    // The radix is 100000. l(1) = 100000·(1 - 0.1) = 90000, and l(5) = 90000·(1 - 0.05) = 85500,
    // so the fitted curve keeps the two input probabilities.
    EXPECT_EQ(c.slx[0], 100000.0);
    EXPECT_NEAR(c.slx[1], 90000.0, kFittedSurvivors);
    EXPECT_NEAR(c.slx[5], 85500.0, kFittedSurvivors);
    EXPECT_NEAR(1.0 - c.slx[5] / c.slx[1], 0.05, kLongChain);
    // Only T(1..3) and QS(1..5) are written; the remaining cells keep the sentinel.
    for (int k = 3; k < 8; ++k) EXPECT_EQ(c.t[k], kIcmUntouched);
    EXPECT_EQ(c.qs[5], kIcmUntouched);
    EXPECT_EQ(readFile("output.res"), KALV_GOLDEN("icm_worked_example.res"));
}

// NPLT 0 writes the full report. NPLT 1 and 5 drop the title, and NPLT 2 writes nothing.
TEST(Icm, ReportSwitch) {
    struct Case {
        std::int32_t nplt;
        bool title, tables;
    };
    const std::string full = KALV_GOLDEN("icm_worked_example.res");
    // Skips the first line, its newline and one more character, the empty line after it.
    const std::string withoutTitle = full.substr(full.find('\n') + 2);  // title and its empty line
    for (const Case c :
         {Case{0, true, true}, Case{1, false, true}, Case{5, false, true}, Case{2, false, false}}) {
        InTempDir dir;
        IcmCall call(0.1, 0.05, 0.01);
        call.nplt = c.nplt;
        call.run();
        EXPECT_EQ(call.ierror, 0);
        EXPECT_EQ(round5(call.qs[4]), 0.00481) << c.nplt;  // outputs are filled whatever NPLT
        const std::string expected = c.title ? full : c.tables ? withoutTitle : "";
        EXPECT_EQ(readFile("output.res"), expected) << "NPLT " << c.nplt;
    }
}

// Both ends of the range are refused, 0 and 1 included, and so is NaN in any of the three places.
// Each refusal gives code 1, writes no output and still writes the error banner.
TEST(Icm, ValuesOutsideZeroToOneAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<std::array<double, 3>, 7> inputs{{{0.0, 0.05, 0.01},
                                                       {0.1, 1.0, 0.01},
                                                       {0.1, 0.05, 0.0},
                                                       {-0.1, 0.05, 0.01},
                                                       {0.1, 0.05, 1.5},
                                                       {nan, 0.05, 0.01},
                                                       {0.1, 0.05, nan}}};
    for (const auto& q : inputs) {
        InTempDir dir;
        IcmCall c(q[0], q[1], q[2]);
        c.nplt = 2;  // the error is written whatever NPLT
        c.run();
        EXPECT_EQ(c.ierror, 1) << q[0] << " " << q[1] << " " << q[2];
        for (double v : c.slx) EXPECT_EQ(v, kIcmUntouched);
        for (double v : c.t) EXPECT_EQ(v, kIcmUntouched);
        for (double v : c.qs) EXPECT_EQ(v, kIcmUntouched);
        EXPECT_NE(readFile("output.res").find("*** ERROR IN ICM FOR DATA SET"), std::string::npos);
    }
    InTempDir dir;
    IcmCall c(0.1, 1.0, 0.01);
    c.label = "ICM bad input";
    c.run();
    EXPECT_EQ(readFile("output.res"), KALV_GOLDEN("icm_error_outside.res"));  // no title line
}

// Mortality rising with age cannot follow the curve: B runs down to nearly 0, which counts as
// no convergence; the warning is written and every output is still filled.
TEST(Icm, FitThatDoesNotConvergeWarnsAndStillFillsTheOutputs) {
    InTempDir dir;
    IcmCall c(0.05, 0.1, 0.2);
    c.nplt = 2;
    c.run();
    EXPECT_EQ(c.ierror, 2);
    EXPECT_EQ(readFile("output.res"), KALV_GOLDEN("icm_warning_only.res"));
    // B is T(2); the run ends once it falls to the float value of 0.00001 or below.
    EXPECT_LE(c.t[1], double(0.00001f));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(c.t[k]));
    EXPECT_EQ(c.slx[0], 100000.0);
    for (int x = 0; x < 5; ++x) {
        EXPECT_TRUE(c.qs[x] > 0.0 && c.qs[x] < 1.0);
        // Each survivor count is the one before times 1 - q, exactly.
        EXPECT_EQ(c.slx[x + 1], c.slx[x] * (1.0 - c.qs[x]));
    }
}

// An inner call (MATCH's) writes nothing when no report file is open, and its results do not
// depend on the calls before it.
TEST(Icm, InnerCallsDependOnNothingButTheirInput) {
    // With iopenf = 0, no call creates output.res. The copy of first is rerun after a different
    // input, and its outputs must match first's bit for bit.
    InTempDir dir;
    IcmCall first(0.1, 0.05, 0.01);
    first.iopenf = 0;
    first.nplt = 2;
    first.run();
    IcmCall other(0.05, 0.1, 0.2);
    other.iopenf = 0;
    other.run();
    IcmCall again = first;
    again.slx.fill(kIcmUntouched);
    again.run();
    EXPECT_EQ(again.slx, first.slx);
    EXPECT_EQ(again.t, first.t);
    EXPECT_FALSE(std::filesystem::exists("output.res"));
}

// The same worked example goes through the interface object, with SafeArrays for the arrays and a
// BStr for the label. It must give the same T(2) and the same report as the direct call.
TEST(Icm, CallableThroughTheInterface) {
    InTempDir dir;
    void* p = nullptr;
    ASSERT_EQ(kalv::lib::createKalvlib4Object(kalv::lib::IID_IKalvlib4, &p), kalv::com::S_OK);
    auto* lib = static_cast<kalv::lib::IKalvlib4*>(p);
    auto qxmx = kalv::com::SafeArrayOf<double>::withExtents({18});
    auto slx = kalv::com::SafeArrayOf<double>::withExtents({6});
    auto t = kalv::com::SafeArrayOf<double>::withExtents({8});
    auto qs = kalv::com::SafeArrayOf<double>::withExtents({6});
    qxmx[0] = 0.1, qxmx[1] = 0.05, qxmx[2] = 0.01;
    kalv::com::BStr label(u"ICM worked example");
    std::int32_t nplt = 0, iopenf = 1, ierror = -1;
    EXPECT_EQ(
        lib->ICM(label.slot(), qxmx.ref(), slx.ref(), &nplt, t.ref(), qs.ref(), &iopenf, &ierror),
        kalv::com::S_OK);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(round5(t[1]), 0.30856);
    EXPECT_EQ(readFile("output.res"), KALV_GOLDEN("icm_worked_example.res"));
    // The test releases the object it created.
    lib->Release();
}
