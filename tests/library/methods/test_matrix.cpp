// MULT and INVER over the leading blocks of 8 by 8 matrices stored by columns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "inver/inver.h"
#include "kalvlib4/kalvlib4.h"
#include "mult/mult.h"
#include "server_state.h"
#include "tolerances.h"

using kalv::test::kFewUlps;
using kalv::test::kRoundingNoise;

using namespace kalv::lib;

namespace {

using Matrix = std::array<double, 64>;
// Every output matrix starts filled with this value, so a test can tell which elements MULT or
// INVER wrote: a refused call leaves all 64 equal to it.
constexpr double kMatrixUntouched = -777.0;  // what the caller left in an output element

Matrix filled(double v) {
    Matrix m;
    m.fill(v);
    return m;
}

// A matrix whose leading block holds rows, the rest kUntouched.
Matrix block(std::vector<std::vector<double>> rows) {
    // Element (row i, column j) goes to m[j * 8 + i], the by-columns layout: block({{1, 2}, {3,
    // 4}}) puts 1 and 3 in m[0] and m[1], and 2 and 4 in m[8] and m[9].
    Matrix m = filled(kMatrixUntouched);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) m[j * 8 + i] = rows[i][j];
    return m;
}

// Takes a 1-based row and column into the by-columns storage, so at(m, 2, 1) reads m[1].
double at(const Matrix& m, int i, int j) { return m[(j - 1) * 8 + (i - 1)]; }

struct Inverted {
    Matrix b;
    std::int32_t iflag;
};

// A is taken by value and B starts as kMatrixUntouched with iflag -5, so a call that sets neither
// shows it; memcmp compares A's bytes, which also holds when A contains NaN, where == would fail.
Inverted invert(Matrix a, int n, double eps = 1e-7) {
    Inverted r{filled(kMatrixUntouched), -5};
    const Matrix before = a;
    std::int32_t order = n;
    INVER(a, eps, order, r.b, r.iflag);
    EXPECT_EQ(std::memcmp(a.data(), before.data(), sizeof a), 0) << "A is never changed";
    return r;
}

}  // namespace

TEST(Mult, ProductOverLeadingBlocks) {
    struct Case {
        const char* what;
        int nr, nb, nc;
        Matrix expected;  // kUntouched outside the product's block
    };
    const Matrix a = block({{1, 2, 3}, {4, 5, 6}});
    const Matrix b = block({{7, 8}, {9, 10}, {11, 12}});
    // 58 = 1*7 + 2*9 + 3*11 and 154 = 4*8 + 5*10 + 6*12; a zero inner dimension still clears the 2
    // by 2 block of C, while a refused or empty shape leaves all of C as passed.
    const Case cases[] = {
        {"2x3 times 3x2", 2, 3, 2, block({{58, 64}, {139, 154}})},
        {"matrix-vector product into the first column", 2, 3, 1, block({{58}, {139}})},
        {"inner dimension 0 gives zeros", 2, 0, 2, block({{0, 0}, {0, 0}})},
        {"no rows leaves C as passed", 0, 3, 2, filled(kMatrixUntouched)},
        {"negative rows leaves C as passed", -1, 3, 2, filled(kMatrixUntouched)},
        {"more than 8 rows is refused", 9, 3, 2, filled(kMatrixUntouched)},
        {"an inner dimension above 8 is refused", 2, 9, 2, filled(kMatrixUntouched)},
        {"more than 8 columns is refused", 2, 3, 9, filled(kMatrixUntouched)},
    };
    for (const Case& c : cases) {
        // Each case gets fresh copies because MULT takes its arguments by reference; the checks
        // after the call confirm it writes only to C.
        Matrix A = a, B = b, C = filled(kMatrixUntouched);
        std::int32_t nr = c.nr, nb = c.nb, nc = c.nc;
        MULT(A, B, nr, nb, nc, C);
        EXPECT_EQ(C, c.expected) << c.what;
        EXPECT_EQ(A, a) << c.what;
        EXPECT_EQ(B, b) << c.what;
    }
}

TEST(Mult, FullEightByEight) {
    Matrix a, b, c = filled(kMatrixUntouched);
    // Entries are small integers (-3..3 and -5..5), so every product and every sum of eight is
    // exact in double, which lets the comparison below be exact equality.
    for (int k = 0; k < 64; ++k) {
        a[k] = k % 7 - 3;
        b[k] = (k * 5) % 11 - 5;
    }
    std::int32_t n = 8;
    MULT(a, b, n, n, n, c);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j) {
            double sum = 0;
            for (int k = 1; k <= 8; ++k) sum += at(a, i, k) * at(b, k, j);
            EXPECT_EQ(at(c, i, j), sum);
        }
}

TEST(Inver, InversesAndPivoting) {
    struct Case {
        const char* what;
        Matrix a;
        int n;
        Matrix expected;
    };
    // The 2 by 2 case: the determinant is 4*6 - 7*2 = 10, so the inverse is [[6, -7], [-2, 4]] /
    // 10.
    const Case cases[] = {
        {"identity", block({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 3,
         block({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
        {"exchange", block({{0, 1}, {1, 0}}), 2, block({{0, 1}, {1, 0}})},
        {"general 2x2", block({{4, 7}, {2, 6}}), 2, block({{0.6, -0.7}, {-0.2, 0.4}})},
        {"1x1", block({{4}}), 1, block({{0.25}})},
        {"3x3 with row exchanges", block({{1, 2, 0}, {4, 0, 1}, {-4, 1, 0}}), 3,
         block({{1.0 / 9, 0, -2.0 / 9}, {4.0 / 9, 0, 1.0 / 9}, {-4.0 / 9, 1, 8.0 / 9}})},
    };
    for (const Case& c : cases) {
        const Inverted r = invert(c.a, c.n);
        EXPECT_EQ(r.iflag, 0) << c.what;
        // Runs over all 64 elements, so it also checks that INVER leaves B outside the n by n
        // block as passed.
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 8; ++j)
                EXPECT_NEAR(at(r.b, i, j), at(c.expected, i, j), kFewUlps)
                    << c.what << " " << i << j;
    }
}

TEST(Inver, RandomEightByEightTimesItsInverseIsTheIdentity) {
    Matrix a;
    // sin(1 + k*k) fills A with values in [-1, 1] in no simple pattern; the iflag assertion guards
    // the product check below.
    for (int k = 0; k < 64; ++k) a[k] = std::sin(1.0 + k * k);
    const Inverted r = invert(a, 8);
    ASSERT_EQ(r.iflag, 0);
    // Copies are made because MULT takes non-const references; A times its computed inverse must
    // come back to the identity within rounding noise.
    Matrix a2 = a, b2 = r.b, c;
    std::int32_t n = 8;
    MULT(a2, b2, n, n, n, c);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j) EXPECT_NEAR(at(c, i, j), i == j ? 1.0 : 0.0, kRoundingNoise);
}

// The partly transformed identity that a refused inversion leaves in B.
TEST(Inver, SingularAndRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Matrix a;
        int n;
        double eps;
        std::int32_t iflag;
        Matrix expected;  // exact contents of B
    };
    const Case cases[] = {
        {"first column zero", block({{0, 1}, {0, 1}}), 2, 1e-7, 1, block({{1, 0}, {0, 1}})},
        // Rank N-1 shows only in the last pivot, which is tested like the others.
        {"singular only at the last pivot", block({{1, 1}, {1, 1}}), 2, 1e-7, 1,
         block({{1, 0}, {-1, 1}})},
        {"1x1 zero", block({{0}}), 1, 1e-7, 1, block({{1}})},
        {"pivot exactly EPS before the last column", block({{0.5, 1}, {0.25, 3}}), 2, 0.5, 1,
         block({{1, 0}, {0, 1}})},
        {"pivot exactly EPS in the last column", block({{1, 0}, {0, 0.5}}), 2, 0.5, 1,
         block({{1, 0}, {0, 1}})},
        // Rows 2 and 3 tie for the largest magnitude in column 1: the upper one becomes the
        // pivot row, which the partly transformed identity shows.
        {"tie takes the upper row", block({{0, 1, 1}, {2, 1, 1}, {-2, -1, -1}}), 3, 1e-7, 1,
         block({{-0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 1}})},
        // Values that are not numbers neither crash nor pass as an inverse.
        {"not a number as pivot", block({{nan, 1}, {1, 1}}), 2, 1e-7, 1, block({{1, 0}, {0, 1}})},
        {"infinite element", block({{inf, 1}, {1, 1}}), 2, 1e-7, 0, block({{0, 0}, {0, 1}})},
        {"order 0", block({{1}}), 0, 1e-7, 0, filled(kMatrixUntouched)},
        {"negative order", block({{1}}), -3, 1e-7, 0, filled(kMatrixUntouched)},
        {"order above 8 is refused", filled(1.0), 9, 1e-7, 1, filled(kMatrixUntouched)},
    };
    for (const Case& c : cases) {
        const Inverted r = invert(c.a, c.n, c.eps);
        EXPECT_EQ(r.iflag, c.iflag) << c.what;
        // B is compared exactly, element by element, since each case states the whole partly
        // transformed identity or the untouched fill.
        EXPECT_EQ(r.b, c.expected) << c.what;
    }
}

TEST(Matrix, CallableThroughTheInterface) {
    void* p = nullptr;
    // The object comes back through an untyped out pointer and is cast to the interface; Release
    // at the end balances this creation.
    ASSERT_EQ(kalv::lib::createKalvlib4Object(kalv::lib::IID_IKalvlib4, &p), kalv::com::S_OK);
    auto* lib = static_cast<kalv::lib::IKalvlib4*>(p);
    auto a = kalv::com::SafeArrayOf<double>::withExtents({8, 8});
    auto b = kalv::com::SafeArrayOf<double>::withExtents({8, 8});
    auto c = kalv::com::SafeArrayOf<double>::withExtents({8, 8});
    // In column order, indices 0, 1, 8 and 9 are elements (1,1), (2,1), (1,2) and (2,2) of the 8
    // by 8 array.
    a[0] = 4, a[1] = 2, a[8] = 7, a[9] = 6;  // [[4, 7], [2, 6]]
    double eps = 1e-7;
    std::int32_t n = 2, iflag = -1;
    // Every scalar argument goes through the interface by pointer, and the call's own status is
    // checked apart from iflag.
    EXPECT_EQ(lib->INVER(a.ref(), &eps, &n, b.ref(), &iflag), kalv::com::S_OK);
    EXPECT_EQ(iflag, 0);
    std::int32_t nr = 2, nb = 2, nc = 2;
    // A is left as it was by INVER, so multiplying A by B must give the 2 by 2 identity in c[0],
    // c[1], c[8] and c[9].
    EXPECT_EQ(lib->MULT(a.ref(), b.ref(), &nr, &nb, &nc, c.ref()), kalv::com::S_OK);
    EXPECT_NEAR(c[0], 1.0, kFewUlps);
    EXPECT_NEAR(c[1], 0.0, kFewUlps);
    EXPECT_NEAR(c[8], 0.0, kFewUlps);
    EXPECT_NEAR(c[9], 1.0, kFewUlps);
    lib->Release();
}
