// Every method that names a model family in its report, called for every family it takes: the
// heading names that family, and the model system it belongs to, letter for letter. The names
// are typed here as the reports print them, so that a name taken from the wrong row of a label
// table, or a family counted in the wrong model system, fails.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bestft/bestft.h"
#include "combin/combin.h"
#include "intercensal_calls.h"
#include "match_call.h"
#include "projct_inputs.h"
#include "report_lines.h"
#include "temp_dir.h"

namespace {

using kalv::test::blanks;

// By family code 1-9: the model system's print name (15 columns) and the family's print name
// (two 8-character halves side by side).
struct Printed {
    std::string system, family;
};
const std::array<Printed, 10> kPrinted = {{
    {"", ""},
    {"ORVANTA        ", " LATIN AMERICAN "},
    {"ORVANTA        ", " CHILEAN        "},
    {"ORVANTA        ", " SOUTH ASIAN    "},
    {"ORVANTA        ", " FAR EASTERN    "},
    {"ORVANTA        ", " GENERAL        "},
    {"COALE & DEMENY ", " WEST           "},
    {"COALE & DEMENY ", " NORTH          "},
    {"COALE & DEMENY ", " EAST           "},
    {"COALE & DEMENY ", " SOUTH          "},
}};

std::string rightIn(int width, const std::string& text) {
    return blanks(width - static_cast<int>(text.size())) + text;
}

// Eighteen probabilities of dying, 0-1 to 85+, of an ordinary mortality pattern.
const std::array<double, 18> kObservedQ = {0.1,   0.05,  0.015, 0.01,  0.013, 0.018,
                                           0.02,  0.023, 0.028, 0.035, 0.047, 0.065,
                                           0.095, 0.135, 0.2,   0.28,  0.38,  0.5};

const std::string kLabel = "HEADING TEST";

// What a call left: its IERROR and its report.
struct Outcome {
    std::int32_t ierror;
    std::string report;
};

struct Method {
    const char* name;
    int lastFamily;
    std::function<Outcome(int family)> call;
    // The heading's lines, as the method's layout prints them for the family.
    std::function<std::vector<std::string>(int family)> heading;
};

Outcome callMatch(int family) {
    kalv::test::MatchCall c;
    c.label = kLabel;
    c.nreg = family, c.nsex = 1, c.nparm = 4, c.nage = 0, c.cmp = 60, c.nplt = 1;
    c.run();
    return {c.ierror, c.report};
}

Outcome callCombin(int family) {
    kalv::test::InTempDir dir;
    std::string label = kLabel;
    std::int32_t nsex = 1, nreg = family, nplt = 1, iopenf = 1, ierror = -1;
    double e20 = 50, sl1 = 95000, sl5 = 93000;
    std::array<double, 909> array{};
    kalv::lib::COMBIN(std::span<char>(label), nsex, nreg, e20, sl1, sl5, array, nplt, iopenf,
                      ierror);
    return {ierror, kalv::test::readFile("output.res")};
}

Outcome callBestft(int family) {
    kalv::test::InTempDir dir;
    std::string label = kLabel, lblave = "NONE";
    std::int32_t nsex = 1, nreg = family, nplt = 0, nmax = -1, iopenf = 1, ierror = -1;
    std::vector<double> qxmx(kObservedQ.begin(), kObservedQ.end()), ave(18, 0.0), cf(54, 0.0);
    kalv::lib::BESTFT(std::span<char>(label), nsex, nreg, qxmx, ave, cf, nplt, nmax,
                      std::span<char>(lblave), iopenf, ierror);
    return {ierror, kalv::test::readFile("output.res")};
}

// A call of the intercensal methods, with the censuses of their own tests.
template <class Call>
Outcome callIntercensal(int family) {
    Call c;
    c.label = kLabel;
    c.nreg = family;
    c.run();
    return {c.ierror, c.report};
}

Outcome callProjct(int family) {
    kalv::test::InTempDir dir;
    kalv::test::ProjctInputs in;
    in.nreg = family;
    in.run();
    return {in.ierror, kalv::test::readFile("output.res")};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::vector<Method> kMethods = {
    {"MATCH", 9, callMatch,
     [](int f) {
         return std::vector<std::string>{
             blanks(25) + kPrinted[f].system + "MODEL LIFE TABLE FOR THE" + kPrinted[f].family,
             blanks(25) + "PATTERN OF THE  MALE  SEX WITH A VALUE OF E( 0)=   60.00000"};
     }},
    {"COMBIN", 9, callCombin,
     [](int f) {
         return std::vector<std::string>{
             blanks(33) + kPrinted[f].system + "MODEL LIFE TABLE FOR THE" + kPrinted[f].family,
             blanks(33) + "PATTERN OF THE  MALE  SEX TRANSFORMED TO BE CONSISTENT"};
     }},
    {"BESTFT", 5, callBestft,
     [](int f) {
         return std::vector<std::string>{
             blanks(15) + "CALCULATION OF ONE, TWO AND THREE COMPONENT FITS TO " +
                 rightIn(40, kLabel),
             blanks(15) + "DATA FOR THE  MALE  SEX USING AS A MODEL THE ORVANTA" +
                 kPrinted[f].family + "PATTERN"};
     }},
    {"PRESTO", 9, callIntercensal<kalv::test::PrestoCall>,
     [](int f) {
         return std::vector<std::string>{blanks(5) + "CHOSEN MODEL LIFE TABLE:",
                                         blanks(8) + "PATTERN" + blanks(12) + kPrinted[f].family};
     }},
    {"PRESTO distribution", 9, callIntercensal<kalv::test::PrestoCall>,
     [](int f) {
         return std::vector<std::string>{
             "$OBSERVED AND ADJUSTED INTERCENSAL AGE DISTRIBUTION AND RATIOS FOR " +
             rightIn(40, kLabel) + " MODEL:" + kPrinted[f].family};
     }},
    {"CENCT", 9, callIntercensal<kalv::test::CenctCall>,
     [](int f) {
         return std::vector<std::string>{blanks(12) + "MODEL LIFE TABLE:",
                                         blanks(15) + "PATTERN" + blanks(19) + kPrinted[f].family};
     }},
    {"PROJCT", 9, callProjct,
     [](int f) {
         return std::vector<std::string>{"$" + blanks(11) + "THE CHOSEN MORTALITY PATTERN IS " +
                                         kPrinted[f].family};
     }},
};

TEST(FamilyHeadings, EveryMethodNamesEveryFamilyAndItsModelSystem) {
    for (const Method& method : kMethods)
        for (int family = 1; family <= method.lastFamily; ++family) {
            SCOPED_TRACE(std::string(method.name) + ", family " + std::to_string(family));
            const Outcome run = method.call(family);
            ASSERT_EQ(run.ierror, 0) << run.report;
            EXPECT_TRUE(kalv::test::holdsBlock(linesOf(run.report), method.heading(family)));
        }
}

}  // namespace
