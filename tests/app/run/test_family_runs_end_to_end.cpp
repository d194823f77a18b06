// WIDOW and CEBCS runs with the real library, registered into a temporary registry and created
// by class id as the program does: worksheets typed in as a user would, run, and their cells
// compared with the library's own report of the same inputs, which is the library's reviewed
// report. The WIDOW probabilities of dying, which no report holds, are checked against a MATCH
// call of the test's own.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <string>

#include "applications/match_results.h"
#include "bin_dir.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "worksheet/frm_ss.h"

namespace kalv::app {
namespace {

using kalv::test::Choose;
using kalv::test::RunEnvironment;
using kalv::test::Type;

using kalv::test::kBin;

// Under-five mortality shown to 3 decimals (half a unit is 5e-4) against the one worked from
// the printed infant and 1-to-5 probabilities, each to 3 decimals (5e-4 each).
constexpr double kUnderFiveFromPrintedRates = 0.0015;

struct FamilyEndToEnd : ::testing::Test {
    FamilyEndToEnd() {
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    RunEnvironment env;
    bool registered = false;
};

std::string golden(const char* name) {
    return kalv::test::readFile(std::string(KALV_SOURCE_DIR) + "/tests/library/methods/data/" +
                                name);
}

// The lines of a report section: those after the heading line that begin with an age group
// ("25-30", "0- 5"), up to the first line that does not once such lines began. Each line gives
// the group's first age and the fields after the group.
struct SectionLine {
    int age;
    QStringList fields;
};
std::vector<SectionLine> section(const QString& report, const QString& heading) {
    static const QRegularExpression groupLine(QStringLiteral("^\\s*(\\d+)-\\s*\\d+\\s+(.*)$"));
    std::vector<SectionLine> lines;
    bool inside = false;
    for (const QString& line : report.split(u'\n')) {
        if (!inside) {
            inside = line.contains(heading);
            continue;
        }
        const QRegularExpressionMatch m = groupLine.match(line);
        if (!m.hasMatch()) {
            if (!lines.empty()) break;
            continue;
        }
        lines.push_back({m.captured(1).toInt(), m.captured(2).split(u' ', Qt::SkipEmptyParts)});
    }
    return lines;
}

// A report number as the worksheet's display formats show it: ".9874" as "0.9874".
QString asDisplayed(const QString& field) { return field.startsWith(u'.') ? u'0' + field : field; }

// "OCT 1972" as the worksheet writes it after `blanks` blanks: " Oct  1972".
QString dateText(int blanks, const QString& month, const QString& year) {
    return QString(blanks, u' ') + month.left(1) + month.mid(1).toLower() + QStringLiteral("  ") +
           year;
}

TEST_F(FamilyEndToEnd, WidowMaleRespondentsShowTheLibrarysEstimates) {
    ASSERT_TRUE(registered);
    frmSS* ws = BuildWorksheet(17);
    Type(*ws, 1, 1, QStringLiteral("MALE RESPONDENTS, TEST SURVEY"));
    Choose(*ws, 3, 1, QStringLiteral("Male Respondents (for female life table)"));
    Choose(*ws, 4, 1, QStringLiteral("March"));
    Type(*ws, 5, 1, QStringLiteral("1974"));
    Type(*ws, 9, 1, QStringLiteral("24.5"));
    Type(*ws, 10, 1, QStringLiteral("17.8"));
    const char* pnw[] = {".988", ".980", ".969", ".951", ".925", ".888", ".840"};
    for (int i = 0; i < 7; ++i) Type(*ws, 8 + i, 5, QString::fromLatin1(pnw[i]));
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();

    // The document output is the estimation's reviewed report, not a MATCH report.
    const QString report = ws->DocStyleOutput.Text.Get();
    EXPECT_EQ(report.toStdString(), golden("widow_male_respondents.res"));

    // Survivorship: X and the Hill-Trussell estimate from group 25-30 on.
    const auto surv = section(report, QStringLiteral("SURVIVING FROM AGE 20 TO AGE X"));
    ASSERT_EQ(surv.size(), 7u);
    for (std::size_t k = 0; k < surv.size(); ++k) {
        const int row = 8 + int(k);
        EXPECT_EQ(ws->SS.DisplayText(row, 6), surv[k].fields[1]);
        EXPECT_EQ(ws->SS.DisplayText(row, 7), asDisplayed(surv[k].fields[2])) << row;
    }
    // Life expectancies at twenty above, at birth below, with the reference dates.
    const std::pair<const char*, int> halves[] = {{"LIFE EXPECTANCY AT AGE TWENTY", 9},
                                                  {"LIFE EXPECTANCY AT BIRTH", 20}};
    for (const auto& [heading, firstRow] : halves) {
        const auto lines = section(report, QString::fromLatin1(heading));
        ASSERT_EQ(lines.size(), 7u) << heading;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const int row = firstRow + int(k);
            SCOPED_TRACE(row);
            const QStringList& f = lines[k].fields;
            EXPECT_EQ(ws->SS.Text(row, 9), QStringLiteral("   ") + QString::number(lines[k].age) +
                                               QStringLiteral("- ") +
                                               QString::number(lines[k].age + 5));
            EXPECT_EQ(ws->SS.Text(row, 10), dateText(1, f[0], f[1]));
            for (int t = 1; t <= 9; ++t) EXPECT_EQ(ws->SS.DisplayText(row, 11 + t), f[1 + t]);
        }
    }

    // The probabilities of dying of one cell from the model table with its e(20), by a MATCH
    // call of our own; every cell a probability, more of it by 60 than by 50.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    RealArray AVE(18), ARRAY(101, 9), QRES(19, 9, 50), CMPVAL(50);
    IntegerArray IQFLAG(50);
    com::BStr LABEL(u"check"), LBLAVE(u"");
    std::int32_t NSEX = 2, NREG = 6, NPARM = 4, NAGE = 20, NPLT = 2, IOPENF = 0, IERROR = 0;
    double CMP = ws->SS.Value(12, 17), CMP2 = 0, RNGE = 0;  // group 40-45, West
    CheckCall(lib->MATCH(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE, AVE.ref(),
                         ARRAY.ref(), &NPLT, QRES.ref(), CMPVAL.ref(), IQFLAG.ref(), LBLAVE.slot(),
                         &IOPENF, &IERROR));
    EXPECT_EQ(IERROR, 0);
    EXPECT_EQ(ws->SS.Value(12, 30), 1 - ARRAY(61, 3) / ARRAY(16, 3));
    EXPECT_EQ(ws->SS.Value(23, 30), 1 - ARRAY(51, 3) / ARRAY(16, 3));
    lib.Release();
    for (int i = 2; i <= 8; ++i) {
        for (int t = 1; t <= 9; ++t) {
            const double q60 = ws->SS.Value(i + 7, 24 + t);
            const double q50 = ws->SS.Value(i + 18, 24 + t);
            EXPECT_TRUE(0 < q50 && q50 < q60 && q60 < 1) << i << "," << t;
        }
    }
    // The worksheet keeps the last matched table: group 55-60, South.
    EXPECT_EQ(MatchResultsOf(*ws).MatchCompareValues[1], ws->SS.Value(15, 20));
    EXPECT_EQ(MatchResultsOf(*ws).MatchTableFlags[1], 80 / 5 + 2);
    ws->close();
}

TEST_F(FamilyEndToEnd, CebcsByDurationOfMarriageShowsTheLibrarysEstimates) {
    ASSERT_TRUE(registered);
    frmSS* ws = BuildWorksheet(3);
    Type(*ws, 1, 1, QStringLiteral("CEBCS TEST DATA"));
    Type(*ws, 4, 1, QStringLiteral("27"));
    Choose(*ws, 5, 1, QStringLiteral("November"));
    Type(*ws, 6, 1, QStringLiteral("2001"));
    Choose(*ws, 7, 1, QStringLiteral("By Duration of Marriage"));
    const char* ceb[] = {"0.9", "2.1", "3.2", "4.1", "4.8", "5.3", "5.6"};
    const char* cs[] = {"0.82", "1.85", "2.75", "3.45", "3.95", "4.3", "4.45"};
    for (int i = 0; i < 7; ++i) {
        Type(*ws, 14 + i, 2, QString::fromLatin1(ceb[i]));
        Type(*ws, 14 + i, 3, QString::fromLatin1(cs[i]));
    }
    RunWorksheetCommand(*ws);
    EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
    // The reviewed report, but for the title: the worksheet's title comes with its 80 blanks,
    // which the heading's field keeps after it instead of before it.
    const QString report = ws->DocStyleOutput.Text.Get();
    const QString reviewed = QString::fromStdString(golden("cebcs_duration.res"));
    EXPECT_EQ(report.section(u'\n', 1), reviewed.section(u'\n', 1));
    EXPECT_EQ(report.section(u'\n', 0, 0).simplified(), reviewed.section(u'\n', 0, 0).simplified());

    // Proportions dead, age x and the probabilities of dying before it.
    const auto q = section(report, QStringLiteral("PROBABILITY OF DYING BEFORE AGE X"));
    ASSERT_EQ(q.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
        const QStringList& f = q[std::size_t(i - 1)].fields;
        SCOPED_TRACE(i);
        EXPECT_EQ(ws->SS.DisplayText(13 + i, 4), asDisplayed(f[2]));
        EXPECT_EQ(ws->SS.DisplayText(13 + i, 5), f[3]);
        for (int g = 1; g <= 9; ++g) {
            EXPECT_EQ(ws->SS.DisplayText(13 + i, 5 + g), asDisplayed(f[3 + g])) << g;
        }
    }
    // The three index tables: dates of both equation sets and the indices after Str's blank.
    const std::pair<const char*, int> tables[] = {{"INFANT MORTALITY RATE", 13},
                                                  {"PROBABILITY OF DYING BETWEEN AGES 1 AND 5", 23},
                                                  {"LIFE EXPECTANCY AT BIRTH", 33}};
    std::vector<std::vector<double>> infant, child;
    for (const auto& [heading, top] : tables) {
        const auto lines = section(report, QString::fromLatin1(heading));
        ASSERT_EQ(lines.size(), 7u) << heading;
        for (int i = 1; i <= 7; ++i) {
            const QStringList& f = lines[std::size_t(i - 1)].fields;
            const int row = top + i;
            SCOPED_TRACE(row);
            EXPECT_EQ(ws->SS.Text(row, 17), dateText(3, f[0], f[1]));
            EXPECT_EQ(ws->SS.Text(row, 24), dateText(3, f[7], f[8]));
            for (int g = 1; g <= 9; ++g) {
                const int col = g <= 5 ? 18 + g : 20 + g;
                const QString printed = g <= 5 ? f[1 + g] : f[3 + g];
                // No flag, and the value as printed (Str drops trailing zeros).
                EXPECT_TRUE(ws->SS.Text(row, col).startsWith(u' ')) << g;
                EXPECT_EQ(Val(ws->SS.Text(row, col)), printed.toDouble()) << g;
            }
        }
    }
    // Under-five mortality from the printed infant and child mortality, within their rounding.
    const auto q0 = section(report, QStringLiteral("INFANT MORTALITY RATE"));
    const auto q1 = section(report, QStringLiteral("PROBABILITY OF DYING BETWEEN AGES 1 AND 5"));
    for (int i = 1; i <= 7; ++i) {
        for (int g = 1; g <= 9; ++g) {
            const int k = g <= 5 ? 1 + g : 3 + g;
            const double u = 1 - (1 - q0[std::size_t(i - 1)].fields[k].toDouble()) *
                                     (1 - q1[std::size_t(i - 1)].fields[k].toDouble());
            const int col = g <= 5 ? 18 + g : 20 + g;
            EXPECT_NEAR(Val(ws->SS.Text(43 + i, col)), u, kUnderFiveFromPrintedRates)
                << i << "," << g;
        }
    }
    EXPECT_EQ(ws->StartLowerGrid, 52);
    ws->close();
}

TEST_F(FamilyEndToEnd, BadInputEndsInTheRunsOwnMessageNeverInTheTrap) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* what;
        int application;
        std::function<void(frmSS&)> fill;
        QString message;  // the message expected
    };
    const QString widowProportion = QStringLiteral(
        "Error: Input value(s) for proportion not widowed outside the range of 0 and 1 or values "
        "are missing within input series.");
    const QString orphanCeb = QStringLiteral(
        "Error: Input value(s) for Children Ever Born outside the range of 0 and 10 or values are "
        "missing within input series.");
    const QString cebcsValues = QStringLiteral(
        "Error: Input values for Children Ever Born and Children Surviving must be greater than 0 "
        "and less than 10 and Children Surviving cannot be greater than Children Ever Born.");
    auto widow = [](frmSS& ws) {
        Choose(ws, 3, 1, QStringLiteral("Female Respondents (for male life table)"));
        Choose(ws, 4, 1, QStringLiteral("June"));
        Type(ws, 5, 1, QStringLiteral("1990"));
        Type(ws, 9, 1, QStringLiteral("26"));
        Type(ws, 10, 1, QStringLiteral("21"));
        for (int r = 7; r <= 14; ++r) Type(ws, r, 5, QString::number(0.99 - 0.03 * (r - 7)));
    };
    auto orphan = [](frmSS& ws) {
        Choose(ws, 3, 2, QStringLiteral("June"));
        Type(ws, 4, 2, QStringLiteral("1980"));
        Type(ws, 5, 2, QStringLiteral("27"));
        const char* snor[] = {".97", ".94", ".90", ".85", ".78", ".69", ".58"};
        for (int i = 0; i < 7; ++i) Type(ws, 7 + i, 5, QString::fromLatin1(snor[i]));
        Type(ws, 9, 1, QStringLiteral(".2"));
        Type(ws, 10, 1, QStringLiteral("1.4"));
        Type(ws, 11, 1, QStringLiteral("3"));
    };
    auto cebcs = [](frmSS& ws) {
        Choose(ws, 5, 1, QStringLiteral("November"));
        Type(ws, 6, 1, QStringLiteral("2001"));
        Choose(ws, 7, 1, QStringLiteral("By Duration of Marriage"));
        const char* ceb[] = {"0.9", "2.1", "3.2", "4.1", "4.8", "5.3", "5.6"};
        const char* cs[] = {"0.82", "1.85", "2.75", "3.45", "3.95", "4.3", "4.45"};
        for (int i = 0; i < 7; ++i) {
            Type(ws, 14 + i, 2, QString::fromLatin1(ceb[i]));
            Type(ws, 14 + i, 3, QString::fromLatin1(cs[i]));
        }
    };
    const Case cases[] = {
        {"WIDOW, nothing typed", 17, [](frmSS&) {}, widowProportion},
        {"WIDOW, a text among the proportions", 17,
         [&](frmSS& ws) {
             widow(ws);
             Type(ws, 9, 5, QStringLiteral("n/a"));
         },
         widowProportion},
        {"WIDOW, a proportion above 1", 17,
         [&](frmSS& ws) {
             widow(ws);
             Type(ws, 9, 5, QStringLiteral("1.5"));
         },
         widowProportion},
        {"WIDOW, husbands marrying 50 years later", 17,
         [&](frmSS& ws) {
             widow(ws);
             Type(ws, 9, 1, QStringLiteral("71"));
         },
         QString()},
        {"WIDOW, wives marrying 30 years later", 17,
         [&](frmSS& ws) {
             widow(ws);
             Type(ws, 10, 1, QStringLiteral("56"));
         },
         QStringLiteral("Error: Differences in singulate mean age at marriage too large between "
                        "males and females.")},
        {"ORPHAN, nothing typed", 12, [](frmSS&) {}, orphanCeb},
        {"ORPHAN, children ever born of women 25-30 a text", 12,
         [&](frmSS& ws) {
             orphan(ws);
             Type(ws, 11, 1, QStringLiteral("three"));
         },
         orphanCeb},
        {"ORPHAN, mean age at childbearing 60", 12,
         [&](frmSS& ws) {
             orphan(ws);
             Type(ws, 5, 2, QStringLiteral("60"));
         },
         QStringLiteral("Error: Input value(s) for average age at childbearing outside the range "
                        "of 15 and 50 or values are missing within input series.")},
        {"CEBCS, nothing typed", 3, [](frmSS&) {}, cebcsValues},
        {"CEBCS, children ever born of 5-10 empty", 3,
         [&](frmSS& ws) {
             cebcs(ws);
             Type(ws, 15, 2, QString());
         },
         cebcsValues},
        {"CEBCS, children ever born above 10", 3,
         [&](frmSS& ws) {
             cebcs(ws);
             Type(ws, 20, 2, QStringLiteral("11"));
         },
         cebcsValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSS* ws = BuildWorksheet(c.application);
        c.fill(*ws);
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(env.boxes.shown.empty());
        } else {
            EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{c.message});
        }
        // The library's report of the refused input is shown.
        EXPECT_FALSE(ws->DocStyleOutput.Text.Get().isEmpty());
        ws->close();
    }
}

}  // namespace
}  // namespace kalv::app
