// The loads of "MLTQMA.csv": where each value of the file lands in MODTAB and MODTAB3, what of
// a line is read and what is not, and the run-time error of each kind of damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/run_error.h"
#include "fake_component.h"
#include "run/model_table_file.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

using mltqma::LoadModtab;
using mltqma::LoadModtab3;
using mltqma::Modtab;
using mltqma::Modtab3;

struct ModelTableFile : ::testing::Test {
    void write(const std::string& text) const {
        kalv::test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv", text);
    }
    // The error number a load raises, 0 for none.
    template <class Load>
    static int errorOf(Load&& load) {
        try {
            load();
        } catch (const RunError& e) {
            return e.number();
        }
        return 0;
    }
    // The line of (b, s, f, L), counted from 1.
    static int lineOf(int b, int s, int f, int L) {
        return 2 + 1458 * (b - 1) + 729 * (s - 1) + 81 * (f - 1) + L;
    }
    // The file of three blocks with one line replaced.
    static std::string withLine(int line, const std::string& replacement) {
        std::string text = kalv::test::ModelTableFileText(3, kalv::test::PlaceValue);
        std::size_t start = 0;
        for (int i = 1; i < line; ++i) start = text.find("\r\n", start) + 2;
        const std::size_t end = text.find("\r\n", start);
        return text.replace(start, end - start, replacement);
    }

    kalv::test::RunEnvironment env;
};

TEST_F(ModelTableFile, EveryValueLandsInItsPlace) {
    write(kalv::test::ModelTableFileText(3, kalv::test::PlaceValue));
    Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    LoadModtab(MODTAB, NLEVEL);
    EXPECT_EQ(NLEVEL, 81);
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L : {1, 40, 81})
                for (int k : {1, 2, 18, 21}) {
                    ASSERT_EQ(MODTAB(s, f, L, k), kalv::test::PlaceValue(1, s, f, L, k));
                    // The component reads the first index fastest, then family, level, group.
                    const std::size_t at = (s - 1) + 2 * (f - 1) + 18 * (L - 1) + 1800 * (k - 1);
                    ASSERT_EQ(MODTAB.elements()[at], kalv::test::PlaceValue(1, s, f, L, k));
                }
    for (int L = 82; L <= 100; ++L) EXPECT_EQ(MODTAB(2, 9, L, 21), 0) << L;

    Modtab3 MODTAB3;
    LoadModtab3(MODTAB3);
    for (int b = 1; b <= 3; ++b)
        for (int s = 1; s <= 2; ++s)
            for (int f : {1, 5, 9})
                for (int L : {1, 81})
                    for (int k : {1, 21})
                        ASSERT_EQ(MODTAB3(b, s, f, L, k), kalv::test::PlaceValue(b, s, f, L, k));
}

TEST_F(ModelTableFile, ReadsFieldsFiveToTwentyFiveOfEachLine) {
    // Blanks around a number, an exponent, text in fields 1 to 4, fields beyond the 25th, LF
    // line ends.
    std::string line = "text,\"quoted\",x,y, 0.0123 ,1.5E-2,-3";
    for (int k = 4; k <= 21; ++k) line += ",0.5";
    line += ",extra,fields,9,9,9";
    std::string text = withLine(lineOf(1, 2, 3, 4), line);
    write(text);
    Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    LoadModtab(MODTAB, NLEVEL);
    EXPECT_EQ(MODTAB(2, 3, 4, 1), 0.0123);
    EXPECT_EQ(MODTAB(2, 3, 4, 2), 0.015);
    EXPECT_EQ(MODTAB(2, 3, 4, 3), -3);
    EXPECT_EQ(MODTAB(2, 3, 4, 21), 0.5);
    EXPECT_EQ(MODTAB(2, 3, 5, 1), kalv::test::PlaceValue(1, 2, 3, 5, 1));

    // Bare LF line ends read the same.
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    write(lf);
    Modtab again;
    LoadModtab(again, NLEVEL);
    EXPECT_EQ(again(2, 3, 4, 2), 0.015);
    EXPECT_EQ(again(1, 9, 81, 21), kalv::test::PlaceValue(1, 1, 9, 81, 21));
}

TEST_F(ModelTableFile, EachDamageHasItsError) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        int block1Error, threeBlockError;
    };
    const std::string block1 = kalv::test::ModelTableFileText(1, kalv::test::PlaceValue);
    std::string shortLine = "a,b,c,d";
    for (int k = 1; k <= 20; ++k) shortLine += ",0.1";
    std::string emptyField = "a,b,c,d";
    for (int k = 1; k <= 21; ++k) emptyField += k == 7 ? "," : ",0.1";
    std::string letters = "a,b,c,d";
    for (int k = 1; k <= 21; ++k) letters += k == 21 ? ",abc" : ",0.1";
    const Case cases[] = {
        {"no file", "", err::FileNotFound, err::FileNotFound},
        {"block 1 only", block1, 0, err::InputPastEndOfFile},
        {"block 1 ends a line early", block1.substr(0, block1.rfind("nqx")),
         err::InputPastEndOfFile, err::InputPastEndOfFile},
        {"a data line of 24 fields", withLine(lineOf(1, 1, 1, 1), shortLine),
         err::SubscriptOutOfRange, err::SubscriptOutOfRange},
        {"an empty data line", withLine(lineOf(1, 2, 9, 81), ""), err::SubscriptOutOfRange,
         err::SubscriptOutOfRange},
        {"an empty value field", withLine(lineOf(1, 1, 4, 2), emptyField), err::TypeMismatch,
         err::TypeMismatch},
        {"letters in a value field", withLine(lineOf(1, 1, 4, 2), letters), err::TypeMismatch,
         err::TypeMismatch},
        {"damage in block 3", withLine(lineOf(3, 2, 9, 81), letters), 0, err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = env.programFolder().toStdString() + "MLTQMA.csv";
        std::remove(path.c_str());
        if (!c.text.empty()) write(c.text);
        Modtab MODTAB;
        std::int32_t NLEVEL = 0;
        EXPECT_EQ(errorOf([&] { LoadModtab(MODTAB, NLEVEL); }), c.block1Error);
        Modtab3 MODTAB3;
        EXPECT_EQ(errorOf([&] { LoadModtab3(MODTAB3); }), c.threeBlockError);
    }
}

// A subscript outside its extent, at either end, raises 9 rather than reaching another
// element (or none).
TEST_F(ModelTableFile, ASubscriptOutsideItsExtentRaisesNine) {
    struct Case {
        int b, s, f, L, k;  // b is MODTAB3's alone
    };
    const Case cases[] = {
        {1, 3, 1, 1, 1}, {1, 1, 10, 1, 1}, {1, 1, 1, 1, 22}, {4, 1, 1, 1, 1}, {1, 0, 1, 1, 1},
        {1, 1, 0, 1, 1}, {1, 1, 1, 0, 1},  {1, 1, 1, 1, 0},  {0, 1, 1, 1, 1},
    };
    Modtab MODTAB;
    Modtab3 MODTAB3;
    const Modtab& modtab = MODTAB;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.b << ',' << c.s << ',' << c.f << ',' << c.L << ',' << c.k);
        if (c.b == 1) {
            EXPECT_EQ(errorOf([&] { MODTAB(c.s, c.f, c.L, c.k) = 1; }), err::SubscriptOutOfRange);
            EXPECT_EQ(errorOf([&] { (void)modtab(c.s, c.f, c.L, c.k); }), err::SubscriptOutOfRange);
        }
        EXPECT_EQ(errorOf([&] { MODTAB3(c.b, c.s, c.f, c.L, c.k) = 1; }), err::SubscriptOutOfRange);
    }
    // The levels: MODTAB holds 100, MODTAB3 the 81 of the file.
    EXPECT_EQ(errorOf([&] { MODTAB(2, 9, 100, 21) = 1; }), 0);
    EXPECT_EQ(errorOf([&] { MODTAB(2, 9, 101, 21) = 1; }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { MODTAB3(3, 2, 9, 81, 21) = 1; }), 0);
    EXPECT_EQ(errorOf([&] { MODTAB3(3, 2, 9, 82, 21) = 1; }), err::SubscriptOutOfRange);
}

TEST_F(ModelTableFile, EveryLoadReadsTheFileAgain) {
    write(kalv::test::ModelTableFileText(1, kalv::test::PlaceValue));
    Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    LoadModtab(MODTAB, NLEVEL);
    EXPECT_EQ(MODTAB(1, 1, 1, 1), kalv::test::PlaceValue(1, 1, 1, 1, 1));
    write(kalv::test::ModelTableFileText(1, [](int, int, int, int, int) { return 0.25; }));
    LoadModtab(MODTAB, NLEVEL);
    EXPECT_EQ(MODTAB(1, 1, 1, 1), 0.25);
}

// A file changed between two loads is loaded as it now is, however it was changed: in place or
// by another file renamed over it, each time with its size and its times as they were before,
// so that nothing but its bytes tells the change.
TEST_F(ModelTableFile, EachLoadTakesTheFileAsItNowIs) {
    const std::string path = env.programFolder().toStdString() + "MLTQMA.csv";
    // Every value 0.25 but one of block 1 and one of block 3, which are 0.75 where `changed`.
    const auto text = [](bool changed) {
        return kalv::test::ModelTableFileText(3, [changed](int b, int s, int f, int L, int k) {
            const bool marked = (b == 1 || b == 3) && s == 2 && f == 5 && L == 40 && k == 7;
            return changed && marked ? 0.75 : 0.25;
        });
    };
    // The file's times put back to those of `before`.
    const auto keepTimes = [](const std::string& file, const struct stat& before) {
        const struct timespec times[] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    struct Change {
        const char* how;
        std::function<void(const std::string& bytes, const struct stat& before)> make;
    };
    const Change changes[] = {
        {"written over in place",
         [&](const std::string& bytes, const struct stat& before) {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
             ::close(fd);
             keepTimes(path, before);
         }},
        {"another file renamed over it",
         [&](const std::string& bytes, const struct stat& before) {
             const std::string other = path + ".new";
             kalv::test::writeFile(other, bytes);
             keepTimes(other, before);
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        write(text(false));
        Modtab MODTAB;
        std::int32_t NLEVEL = 0;
        Modtab3 MODTAB3;
        LoadModtab(MODTAB, NLEVEL);
        LoadModtab3(MODTAB3);
        ASSERT_EQ(MODTAB(2, 5, 40, 7), 0.25);
        ASSERT_EQ(MODTAB3(3, 2, 5, 40, 7), 0.25);

        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        change.make(text(true), before);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

        LoadModtab(MODTAB, NLEVEL);
        LoadModtab3(MODTAB3);
        EXPECT_EQ(MODTAB(2, 5, 40, 7), 0.75);
        EXPECT_EQ(MODTAB(2, 5, 40, 8), 0.25);
        EXPECT_EQ(MODTAB3(3, 2, 5, 40, 7), 0.75);
        EXPECT_EQ(MODTAB3(1, 2, 5, 40, 7), 0.75);
        EXPECT_EQ(MODTAB3(2, 2, 5, 40, 7), 0.25);
    }
}

// What a load hands on is its caller's own: a value changed in it is not in the next load.
TEST_F(ModelTableFile, ALoadedTableIsTheCallersOwn) {
    write(kalv::test::ModelTableFileText(3, kalv::test::PlaceValue));
    Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    Modtab3 MODTAB3;
    LoadModtab(MODTAB, NLEVEL);
    LoadModtab3(MODTAB3);
    MODTAB(1, 1, 1, 1) = -1;
    MODTAB3(1, 1, 1, 1, 1) = -1;
    Modtab again;
    Modtab3 again3;
    LoadModtab(again, NLEVEL);
    LoadModtab3(again3);
    EXPECT_EQ(again(1, 1, 1, 1), kalv::test::PlaceValue(1, 1, 1, 1, 1));
    EXPECT_EQ(again3(1, 1, 1, 1, 1), kalv::test::PlaceValue(1, 1, 1, 1, 1));
}

}  // namespace
}  // namespace kalv::app
