// The same data run as a worksheet and as a batch data set gives the same figures: every
// application with a batch procedure, each data type it takes, with a family of each set it takes
// (Orvanta 1-5, Coale-Demeny 6-9, New 10-18). The real library and model-calculation component
// are registered into a temporary registry, and the shipped model tables lie in the program
// folder. Each case also checks one figure against the method's own formula, worked out here from
// the input.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "applications/bestft_layout.h"
#include "applications/catalogue.h"
#include "applications/cebcs_layout.h"
#include "applications/fertcb_layout.h"
#include "applications/fertpf_layout.h"
#include "applications/icm_layout.h"
#include "applications/life_table_input.h"
#include "applications/liftb_layout.h"
#include "applications/match_layout.h"
#include "applications/qfive_layout.h"
#include "applications/unabr_layout.h"
#include "batch_test_support.h"
#include "bin_dir.h"
#include "common/numbers.h"
#include "program/commands.h"
#include "run/run_command.h"
#include "tolerances.h"
#include "../run/run_test_support.h"

// The file's own namespace: the test files of the folder are compiled together.
namespace kalv::app::batch_matches_worksheet {
namespace {

using kalv::test::kBin;

// One entry of the worksheet: a typed text, or a choice of a combo cell by its item text or, for
// lists whose texts run long, by its position.
struct Entry {
    Cell cell;
    QString text;
    int item = -1;
    bool choice = false;
};
Entry typed(Cell cell, const QString& text) { return {cell, text}; }
Entry typed(int row, int col, double value) {
    return {{row, col}, QString::number(value, 'g', 12)};
}
Entry chosen(Cell cell, const QString& text) { return {cell, text, -1, true}; }
Entry chosenItem(Cell cell, int item) { return {cell, QString(), item, true}; }

// A series of figures compared: field `field` of CSV data line `line` (the header is line 0)
// against cell (row, col), then `count` - 1 more, each step moving the line, field, row and
// column by their steps. The CSV rounds the figures to `decimals`.
struct Span {
    int field, line, row, col, count, decimals;
    int lineStep = 1, fieldStep = 0, rowStep = 1, colStep = 0;
};

// A span down the lines and down a column of cells.
Span down(int field, int line, int row, int col, int count, int decimals) {
    return {field, line, row, col, count, decimals};
}
// A span across the fields of one line and down a column of cells.
Span across(int field, int line, int row, int col, int count, int decimals) {
    return {field, line, row, col, count, decimals, 0, 1, 1, 0};
}
// A span across the fields of one line and along a row of cells.
Span along(int field, int line, int row, int col, int count, int decimals) {
    return {field, line, row, col, count, decimals, 0, 1, 0, 1};
}

using HandCheck = std::function<void(const std::vector<QStringList>& lines)>;

struct Case {
    const char* name;
    const char* application;
    std::vector<Entry> entries;
    std::string dataSet;
    std::vector<Span> spans;
    HandCheck handCheck;
};

// A data set of the application: the header lines, then one key line per value.
std::string dataSet(const std::string& application, const std::vector<std::string>& values) {
    std::string text = test::dataSetHeader(application);
    for (const std::string& v : values) text += "Key=                " + v + "\r\n";
    return text;
}

// A CSV field as its figure; none for a text that is no number (or an empty field).
std::optional<double> csvFigure(const QString& field) {
    QString text = field.trimmed();
    if (text.startsWith(u'"')) text = text.mid(1, text.size() - 2).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The worksheet's figure as the CSV prints it: rounded to the CSV's decimals, halves to even.
double printed(double value, int decimals) { return roundHalfEven(value, decimals); }

// A cell's figure: its number, or a text that reads as one; none for another text (as a value
// marked beyond a family's range, "< .123", where the CSV says "Out of range").
std::optional<double> cellFigure(const Worksheet& ws, int row, int col) {
    if (ws.SS.IsNumber(row, col)) return ws.SS.Value(row, col);
    const QString text = ws.SS.Text(row, col).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The open age group's marks stand in a worksheet where the CSV prints a figure.
bool openAgeMark(const Worksheet& ws, int row, int col) {
    return ws.SS.Text(row, col).trimmed() == QStringLiteral("...");
}

// Every figure of the spans: a number in the CSV is the cell's to the CSV's printed digits; a
// text in the CSV (as "Out of range") is a text in the cell. The life tables' open age group
// shows marks in place of two figures.
void expectSameFigures(const Worksheet& ws, const std::vector<QStringList>& lines,
                       const std::vector<Span>& spans) {
    int compared = 0;
    for (const Span& s : spans) {
        for (int i = 0; i < s.count; ++i) {
            const int line = s.line + i * s.lineStep, field = s.field + i * s.fieldStep;
            const int row = s.row + i * s.rowStep, col = s.col + i * s.colStep;
            ASSERT_LT(std::size_t(line), lines.size()) << "line " << line;
            const QString csv = lines[std::size_t(line)].value(field);
            SCOPED_TRACE(QStringLiteral("line %1 field %2 (%3) against cell (%4, %5) \"%6\"")
                             .arg(line)
                             .arg(field)
                             .arg(csv)
                             .arg(row)
                             .arg(col)
                             .arg(ws.SS.Text(row, col))
                             .toStdString());
            const std::optional<double> expected = csvFigure(csv);
            const std::optional<double> shown = cellFigure(ws, row, col);
            if (!expected) {
                EXPECT_FALSE(shown && !csv.trimmed().isEmpty());
                continue;
            }
            if (openAgeMark(ws, row, col)) continue;
            ASSERT_TRUE(shown);
            EXPECT_NEAR(printed(*shown, s.decimals), *expected,
                        1e-9 * std::max(1.0, std::abs(*expected)));
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

struct BatchMatchesWorksheet : ::testing::Test {
    BatchMatchesWorksheet() {
        const std::string registry = env.folder().toStdString() + "/registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        registered = regsvr("Kalvlib4.so") && regsvr("KalvModelCalc.so");
        for (const char* file : {"MLTQMA.csv", "qtables.txt"}) {
            test::writeFile(env.path(QString::fromUtf8(file)).toStdString(),
                            test::readFile(std::string(KALV_SOURCE_DIR) + "/data/" + file));
        }
    }
    static bool regsvr(const std::string& library) {
        return std::system(
                   (kBin + "/kalv-regsvr " + kBin + "/" + library + " >/dev/null").c_str()) == 0;
    }

    // The worksheet of the case, filled in and run.
    std::unique_ptr<Worksheet> runWorksheet(const Case& c) {
        auto ws =
            kalv::test::TemplateWorksheet(ApplicationCode(QString::fromLatin1(c.application)));
        if (!ws) return ws;
        for (const Entry& e : c.entries) {
            if (e.item >= 0) {
                ws->SS.Select(e.cell.Row, e.cell.Col);
                EXPECT_TRUE(ws->SS.EditCell());
                ws->SS.ChooseComboItem(e.item);
            } else if (e.choice) {
                kalv::test::Choose(*ws, e.cell, e.text);
            } else {
                kalv::test::Type(*ws, e.cell, e.text);
            }
        }
        env.boxes.shown.clear();
        RunWorksheetCommand(*ws);
        return ws;
    }

    // The data lines of the case's CSV file, split into fields; line 0 is the header.
    std::vector<QStringList> runBatch(const Case& c, const QString& stem) {
        env.write(stem + QStringLiteral(".kvl"), c.dataSet);
        env.dialogs.choose({env.path(stem + QStringLiteral(".kvl"))});
        env.answerExtender(QStringLiteral("KVL"));
        env.boxes.shown.clear();
        runCommand(Command::mnuRunBatch);
        std::vector<QStringList> lines;
        for (const QString& line : env.lines(stem + QStringLiteral("_KVL1.csv")))
            lines.push_back(test::csvFields(line));
        return lines;
    }

    // Runs every case both ways and compares.
    void check(const std::vector<Case>& cases) {
        ASSERT_TRUE(registered);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto ws = runWorksheet(c);
            ASSERT_NE(ws, nullptr);
            EXPECT_TRUE(env.boxes.shown.empty()) << env.boxes.prompts().front().toStdString();
            const std::vector<QStringList> lines =
                runBatch(c, QStringLiteral("case%1").arg(&c - cases.data()));
            ASSERT_GT(lines.size(), 1u);
            expectSameFigures(*ws, lines, c.spans);
            if (c.handCheck) c.handCheck(lines);
        }
    }

    test::BatchEnvironment env;
    bool registered = false;
};

// Input series and what the cases share.
const std::vector<double> kMaleQ = {.045,   .011,   .0034,  .00364, .00402, .00462, .00559,
                                    .00712, .00955, .01342, .01953, .0292,  .04438, .06807,
                                    .10457, .15976, .24069, .35375, .50005, .66776, .82665};
const std::vector<double> kMaleM = {.04604, .00277, .00068, .00073, .00081, .00093, .00112,
                                    .00143, .00192, .0027,  .00394, .00593, .00908, .0141,
                                    .02209, .03481, .05507, .08731, .13865, .22038, .35049};
// l(x) of ages 0, 1, 5, ..., 100 from the probabilities above.
const std::vector<double> kMaleL = {100000, 95500, 94450, 94128, 93786, 93409, 92977, 92457,
                                    91799,  90922, 89702, 87950, 85382, 81593, 76039, 68088,
                                    57210,  43440, 28073, 14035, 4663,  808};

std::string joined(const std::vector<double>& values, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n && i < values.size(); ++i) {
        if (i) text += ',';
        text += QString::number(values[i], 'g', 12).toStdString();
    }
    return text;
}

// The entries of a column of values from (row, col) down.
std::vector<Entry> column(int row, int col, const std::vector<double>& values, std::size_t n) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < n && i < values.size(); ++i)
        entries.push_back(typed(row + int(i), col, values[i]));
    return entries;
}

std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double fieldValue(const std::vector<QStringList>& lines, int line, int field) {
    return csvFigure(lines.at(std::size_t(line)).value(field)).value_or(-1e300);
}

// The life-table columns m(x,n) to a(x,n) of a table of `rows` rows, as the CSV rounds them:
// CSV fields from `field` on, lines from `line` on; cells from (row, col) on.
std::vector<Span> lifeTable(int field, int line, int row, int col, int rows) {
    static constexpr int kDecimals[9] = {5, 5, 0, 0, 0, 5, 0, 3, 3};
    std::vector<Span> spans;
    for (int j = 0; j < 9; ++j)
        spans.push_back(down(field + j, line, row, col + j, rows, kDecimals[j]));
    return spans;
}

std::vector<Span> operator+(std::vector<Span> a, const std::vector<Span>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- ICM, LIFTB, UNABR -----------------------------------------------------------------------

TEST_F(BatchMatchesWorksheet, IcmLiftbAndUnabr) {
    std::vector<Case> cases;
    {
        // l(x) of the fitted table: l(1) = l(0) (1 - q(0,1)) and l(5) = l(1) (1 - q(1,4)).
        const HandCheck survivors = [](const std::vector<QStringList>& lines) {
            const double l0 = fieldValue(lines, 1, 6);
            EXPECT_NEAR(fieldValue(lines, 1, 7), l0 * (1 - .045), 0.5);
            EXPECT_NEAR(fieldValue(lines, 1, 11), l0 * (1 - .045) * (1 - .011), 0.5);
        };
        const int T = icm::kTable.Row1, C = icm::kTable.Col1;
        cases.push_back({"ICM",
                         "ICM",
                         column(icm::kProbabilities.Row1, icm::kProbabilities.Col1, kMaleQ, 3),
                         dataSet("ICM", {"I", joined(kMaleQ, 3)}),
                         {across(6, 1, T, C + 1, 6, 0), across(12, 1, T, C + 2, 5, 5),
                          across(17, 1, T, C + 3, 3, 5)},
                         survivors});
    }
    // LIFTB: the table and its summary, CSV fields 8 to 16 and 18.
    const int H = liftb::kTableHeading.Row, C = liftb::kTableHeading.Col;
    const std::vector<Span> liftbTable =
        lifeTable(8, 1, H + 1, C + 1, 22) + std::vector<Span>{down(18, 1, H + 1, C + 12, 6, 5)};
    const auto liftb = [&](const char* name, int type, const QString& typeText,
                           const std::vector<double>& data, std::size_t n, HandCheck hand) {
        const std::vector<Entry> entries =
            std::vector<Entry>{typed(liftb::kTitle, QStringLiteral("L")),
                               chosen(liftb::kSex, QStringLiteral("Males")),
                               chosen(liftb::kDataType, typeText),
                               chosen(liftb::kOpenAgeGroup, QStringLiteral("Same as input data"))} +
            column(life_table_input::kValues.Row1, life_table_input::kValues.Col1, data, n);
        cases.push_back({name, "LIFTB", entries,
                         dataSet("LIFTB", {"L", std::to_string(type), "1", "0", joined(data, n)}),
                         liftbTable, std::move(hand)});
    };
    // q(0,5) of the summary = 1 - l(5) / l(0), the table's l(x) in field 10.
    liftb("LIFTB q(x,n)", 1, QStringLiteral("q(x,n)"), kMaleQ, 21,
          [](const std::vector<QStringList>& lines) {
              EXPECT_NEAR(fieldValue(lines, 1, 18),
                          1 - fieldValue(lines, 3, 10) / fieldValue(lines, 1, 10), 2e-5);
          });
    liftb("LIFTB m(x,n)", 2, QStringLiteral("m(x,n)"), kMaleM, 21, nullptr);
    // l(x) becomes q(x,n) = 1 - l(x + n) / l(x): the table's q(5,5) from the l(5) and l(10)
    // given.
    liftb("LIFTB l(x)", 3, QStringLiteral("l(x)"), kMaleL, 22,
          [](const std::vector<QStringList>& lines) {
              EXPECT_NEAR(fieldValue(lines, 3, 9), 1 - kMaleL[3] / kMaleL[2], 0.5e-5);
          });
    {
        // The single-year table: l(x + 1) = l(x) (1 - q(x)).
        const int row0 = unabr::kFirstTableRow, A = unabr::kTableAgeColumn;
        const int O = unabr::kObserved.Row1, P = unabr::kParametersRow + 1;
        cases.push_back({"UNABR",
                         "UNABR",
                         column(O, unabr::kObserved.Col1, kMaleQ, 18),
                         dataSet("UNABR", {"U", joined(kMaleQ, 18)}),
                         {down(5, 1, O, 2, 18, 5), down(6, 1, O, 3, 18, 5), down(7, 1, O, 4, 18, 2),
                          down(8, 1, P, 1, 8, 5), down(10, 1, row0, A + 1, 101, 5),
                          down(11, 1, row0, A + 2, 101, 5), down(12, 1, row0, A + 3, 101, 0),
                          down(13, 1, row0, A + 4, 101, 2)},
                         [](const std::vector<QStringList>& lines) {
                             for (int x = 0; x < 5; ++x) {
                                 EXPECT_NEAR(fieldValue(lines, x + 2, 12),
                                             fieldValue(lines, x + 1, 12) *
                                                 (1 - fieldValue(lines, x + 1, 11)),
                                             1.0);
                             }
                         }});
    }
    check(cases);
}

// --- BESTFT and MATCH ----------------------------------------------------------------------

// Block b (1 q(x,n), 2 m(x,n), 3 a(x,n)) of the shipped model-life-table file for sex s, family
// f (1 to 9, code 9 + f) and level L: groups 1 to 21 as elements 0 to 20. The file's line of
// (b, s, f, L) is 2 + 1458 (b - 1) + 729 (s - 1) + 81 (f - 1) + L, its fields 5 to 25 the groups.
std::vector<double> modelTableRow(int b, int s, int f, int L) {
    static const QStringList lines =
        QString::fromStdString(test::readFile(std::string(KALV_SOURCE_DIR) + "/data/MLTQMA.csv"))
            .split(u'\n');
    const QStringList fields =
        lines.value(1 + 1458 * (b - 1) + 729 * (s - 1) + 81 * (f - 1) + L).split(u',');
    std::vector<double> values;
    for (int k = 5; k <= 25; ++k) values.push_back(fields.value(k - 1).trimmed().toDouble());
    return values;
}

TEST_F(BatchMatchesWorksheet, BestftOfEveryFamilySetAndDataType) {
    // The three fits' tables: 22 rows each, 30 worksheet rows apart, and their summaries.
    const int H = bestft::kFirstFitTable.Row, C = bestft::kFirstFitTable.Col;
    std::vector<Span> fits;
    for (int c = 0; c < 3; ++c) {
        const int row = H + bestft::kFitTableRows * c + 1, line = 1 + 22 * c;
        fits = fits + lifeTable(11, line, row, C + 1, 22) +
               std::vector<Span>{down(21, line, row, C + 12, 6, 5)};
    }
    // A level of a New family, whose m(x,n) are the data: the fit takes the level's q(x,n) as
    // its pattern and the data turned into q(x,n) = n m / (1 + (n - a) m), n the group's width
    // (1, 4, then 5), a the level's a(x,n). The data match the pattern, so the fit reproduces
    // them: the q(1,4) of each fit's table is 4 m / (1 + (4 - a) m) of the group 1-4.
    const std::vector<double> levelM = modelTableRow(2, 1, 3, 40);
    const std::vector<double> levelA = modelTableRow(3, 1, 3, 40);
    const HandCheck rateToProbability = [&](const std::vector<QStringList>& lines) {
        const double m = levelM[1], a = levelA[1];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fieldValue(lines, 2 + 22 * c, 12), 4 * m / (1 + (4 - a) * m), 0.6e-5);
    };
    // Summary q(0,5) = 1 - l(5) / l(0) of the table's own l(x).
    const HandCheck summary = [](const std::vector<QStringList>& lines) {
        EXPECT_NEAR(fieldValue(lines, 1, 21),
                    1 - fieldValue(lines, 3, 13) / fieldValue(lines, 1, 13), 1e-5);
    };
    const auto bestft = [&](const char* name, const char* family, int code, int dataType,
                            const std::vector<double>& data, HandCheck hand) {
        std::vector<Entry> entries = {typed(bestft::kTitle, QStringLiteral("B")),
                                      chosen(bestft::kSex, QStringLiteral("Males")),
                                      chosen(bestft::kPattern, QString::fromLatin1(family))};
        std::string patternLabel, pattern;
        if (code == 0) {
            patternLabel = "Own";
            pattern = joined(kMaleQ, 18);
            entries = entries +
                      std::vector<Entry>{typed(bestft::kUserModelTitle, QStringLiteral("Own"))} +
                      column(bestft::kUserModel.Row1, bestft::kUserModel.Col1, kMaleQ, 18);
        }
        if (code >= 10) {
            entries.push_back(chosen(bestft::kDataType, dataType == 0 ? QStringLiteral("q(x,n)")
                                                                      : QStringLiteral("m(x,n)")));
        }
        entries = entries + column(bestft::kObserved.Row1, bestft::kObserved.Col1, data, 18);
        return Case{name,
                    "BESTFT",
                    entries,
                    dataSet("BESTFT", {"B", "1", joined(data, 18), std::to_string(code),
                                       patternLabel, pattern, std::to_string(dataType)}),
                    fits,
                    std::move(hand)};
    };
    // Observations a little off the pattern, so that the fits differ from it.
    std::vector<double> offPattern = kMaleQ;
    for (std::size_t i = 0; i < offPattern.size(); ++i) offPattern[i] *= i % 2 ? 1.1 : 0.95;
    check({
        bestft("User-defined pattern", "User-Defined Model", 0, 0, offPattern, summary),
        bestft("Orvanta q(x,n)", "Orvanta Latin American", 1, 0, kMaleQ, summary),
        bestft("New q(x,n)", "New Orvanta South Asian", 12, 0, kMaleQ, summary),
        bestft("New m(x,n)", "New Orvanta South Asian", 12, 1, kMaleM, summary),
        bestft("New m(x,n) of a level", "New Orvanta South Asian", 12, 1, levelM,
               rateToProbability),
        bestft("New Coale-Demeny m(x,n)", "New Coale-Demeny West", 15, 1, kMaleM, summary),
    });
}

TEST_F(BatchMatchesWorksheet, MatchOfEveryFamilySetAndIndicator) {
    const int H = match::kTableRow, C = match::kTableColumn;
    // Table 1 and its summary, as many rows as the family's tables have.
    const auto table = [&](int rows) {
        return lifeTable(15, 1, H + 1, C + 1, rows) +
               std::vector<Span>{down(25, 1, H + 1, C + 12, 6, 5)};
    };
    // The table matched has the value asked for at the age asked for: e(0) = 60, q(0,1) = .05.
    const auto matched = [](int field, double value) -> HandCheck {
        return [=](const std::vector<QStringList>& lines) {
            EXPECT_NEAR(fieldValue(lines, 1, field), value, test::kMatchSearch);
        };
    };
    const auto matchCase = [&](const char* name, const char* family, int code,
                               const char* indicator, int NPARM, const char* value, int rows,
                               HandCheck hand) {
        std::vector<Entry> entries = {typed(match::kTitle, QStringLiteral("M")),
                                      chosen(match::kSex, QStringLiteral("Males")),
                                      chosen(match::kFamily, QString::fromLatin1(family)),
                                      chosen(match::kIndicator, QString::fromLatin1(indicator)),
                                      typed(match::kMatchedValue, QString::fromLatin1(value)),
                                      typed(match::kAge, QStringLiteral("0"))};
        std::string patternLabel, pattern;
        if (code == 0) {
            patternLabel = "Own";
            pattern = joined(kMaleQ, 18);
            entries =
                entries + std::vector<Entry>{typed(match::kUserModelTitle, QStringLiteral("Own"))} +
                column(match::kUserModelValues.Row1, match::kUserModelValues.Col1, kMaleQ, 18);
        }
        return Case{name,
                    "MATCH",
                    entries,
                    dataSet("MATCH", {"M", "1", std::to_string(code), patternLabel, pattern, value,
                                      std::to_string(NPARM), "0", "0", "0", "0"}),
                    table(rows),
                    std::move(hand)};
    };
    check({
        matchCase("User-defined pattern", "User-Defined Model", 0, "e(x)", 4, "60", 19,
                  matched(22, 60)),
        matchCase("Orvanta e(x)", "Orvanta Chilean", 2, "e(x)", 4, "60", 19, matched(22, 60)),
        matchCase("Coale-Demeny e(x)", "Coale-Demeny West", 6, "e(x)", 4, "60", 18,
                  matched(22, 60)),
        matchCase("Coale-Demeny q(x,n)", "Coale-Demeny North", 7, "q(x,n)", 2, ".05", 18,
                  matched(16, .05)),
        matchCase("New e(x)", "New Coale-Demeny East", 17, "e(x)", 4, "60", 22, matched(22, 60)),
        matchCase("New q(x,n)", "New Orvanta General", 14, "q(x,n)", 2, ".05", 22,
                  matched(16, .05)),
    });
}

// --- QFIVE and CEBCS -------------------------------------------------------------------------

// Children ever born and surviving per woman of the seven groups, and the women of each.
const std::vector<double> kEverBorn = {.6, 1.9, 3.2, 4.4, 5.3, 5.9, 6.3};
const std::vector<double> kSurviving = {.55, 1.7, 2.8, 3.8, 4.5, 4.9, 5.1};
constexpr double kWomen = 1000;

TEST_F(BatchMatchesWorksheet, QfiveOfEveryDataDefinition) {
    // Averages, proportions dead, child ages and each family's q(x) and t(x) in lines 1 to 7;
    // then the four indicators, seven lines each, with each family's reference date.
    std::vector<Span> spans = {down(13, 1, 15, 4, 7, 3), down(14, 1, 15, 5, 7, 3),
                               down(15, 1, 15, 6, 7, 3), down(16, 1, 15, 7, 7, 0)};
    for (int f = 1; f <= 9; ++f) {
        spans.push_back(down(17 + 2 * (f - 1), 1, 15, 2 * f + 6, 7, 3));
        spans.push_back(down(18 + 2 * (f - 1), 1, 15, 2 * f + 7, 7, 1));
        for (int b = 0; b < 4; ++b) {
            const int line = 1 + 7 * b, row = 15 + 10 * b;
            spans.push_back(down(36 + 2 * (f - 1), line, row, 2 * f + 26, 7, 1));
            spans.push_back(down(37 + 2 * (f - 1), line, row, 2 * f + 27, 7, 3));
        }
    }
    // The three columns of each definition, from the same averages.
    std::array<std::vector<double>, 6> c1, c2, c3;
    for (std::size_t g = 0; g < 7; ++g) {
        const double born = kEverBorn[g], alive = kSurviving[g], dead = born - alive;
        const double values[6][3] = {{},
                                     {born * kWomen, alive * kWomen, kWomen},
                                     {born * kWomen, dead * kWomen, kWomen},
                                     {alive * kWomen, dead * kWomen, kWomen},
                                     {born, dead / born, 0},
                                     {born, alive, 0}};
        for (int d = 1; d <= 5; ++d) {
            c1[d].push_back(values[d][0]);
            c2[d].push_back(values[d][1]);
            c3[d].push_back(values[d][2]);
        }
    }
    // Every definition gives the same averages: children ever born and surviving per woman,
    // and the proportion dead 1 - surviving / ever born.
    const HandCheck averages = [](const std::vector<QStringList>& lines) {
        for (int g = 0; g < 7; ++g) {
            EXPECT_NEAR(fieldValue(lines, g + 1, 13), kEverBorn[g], 0.5e-3);
            EXPECT_NEAR(fieldValue(lines, g + 1, 14), kSurviving[g], 0.5e-3);
            EXPECT_NEAR(fieldValue(lines, g + 1, 15), 1 - kSurviving[g] / kEverBorn[g], 0.5e-3);
        }
    };
    std::vector<Case> cases;
    static const char* const kNames[6] = {
        "", "definition 1", "definition 2", "definition 3", "definition 4", "definition 5"};
    for (int d = 1; d <= 5; ++d) {
        std::vector<Entry> entries = {typed(qfive::kTitle, QStringLiteral("Q")),
                                      chosen(qfive::kMonth, QStringLiteral("June")),
                                      typed(qfive::kYear, QStringLiteral("1990")),
                                      chosen(qfive::kSex, QStringLiteral("Males")),
                                      typed(qfive::kSexRatioAtBirth, QStringLiteral("1.05")),
                                      typed(qfive::kMeanAgeAtChildbearing, QStringLiteral("27")),
                                      chosenItem(qfive::kDataDefinition, d - 1)};
        const int R = qfive::kData.Row1, C = qfive::kData.Col1;
        entries = entries + column(R, C, c1[d], 7) + column(R, C + 1, c2[d], 7);
        if (d <= 3) entries = entries + column(R, C + 2, c3[d], 7);
        cases.push_back(
            {kNames[d], "QFIVE", entries,
             dataSet("QFIVE", {"Q", "6", "1990", "1", "27", "1.05", std::to_string(d),
                               joined(c1[d], 7), joined(c2[d], 7), d <= 3 ? joined(c3[d], 7) : ""}),
             spans, averages});
    }
    check(cases);
}

TEST_F(BatchMatchesWorksheet, CebcsByDurationOfMarriage) {
    // Proportions dead, ages x and the nine families' probabilities in lines 1 to 7; then 1q0,
    // 4q1, e(0) and 5q0, seven lines each, with the decimal reference dates of both sets.
    std::vector<Span> spans = {down(10, 1, 14, cebcs::kProportionDeadCol, 7, 3),
                               down(11, 1, 14, cebcs::kAgeXCol, 7, 0)};
    for (int f = 1; f <= 9; ++f)
        spans.push_back(down(11 + f, 1, 14, cebcs::kFirstProbabilityCol - 1 + f, 7, 3));
    for (int b = 0; b < 4; ++b) {
        const int line = 1 + 7 * b, row = cebcs::kIndexTableTops[b] + 1;
        const int decimals = b == 2 ? 1 : 3;
        spans.push_back(down(22, line, row, cebcs::kReferenceDateCols[0] + 1, 7, 2));
        spans.push_back(down(28, line, row, cebcs::kReferenceDateCols[1] + 1, 7, 2));
        for (int f = 1; f <= 5; ++f)
            spans.push_back(down(22 + f, line, row, cebcs::kFirstOrvantaCol - 1 + f, 7, decimals));
        for (int f = 6; f <= 9; ++f)
            spans.push_back(
                down(23 + f, line, row, cebcs::kFirstCoaleDemenyCol - 6 + f, 7, decimals));
    }
    // Under-five mortality 1 - (1 - 1q0)(1 - 4q1), from the printed probabilities.
    const HandCheck underFive = [](const std::vector<QStringList>& lines) {
        for (int f = 1; f <= 9; ++f) {
            const int field = f <= 5 ? 22 + f : 23 + f;
            for (int g = 1; g <= 7; ++g) {
                const double q1 = fieldValue(lines, g, field), q4 = fieldValue(lines, 7 + g, field);
                EXPECT_NEAR(fieldValue(lines, 21 + g, field), 1 - (1 - q1) * (1 - q4), 1.5e-3);
            }
        }
    };
    std::vector<Entry> entries = {
        typed(cebcs::kTitle, QStringLiteral("C")), typed(cebcs::kMeanAge, QStringLiteral("27")),
        chosen(cebcs::kMonth, QStringLiteral("June")), typed(cebcs::kYear, QStringLiteral("1990")),
        chosen(cebcs::kTabulation, QStringLiteral("By Duration of Marriage"))};
    entries = entries + column(cebcs::kEverBorn.Row1, cebcs::kEverBorn.Col1, kEverBorn, 7) +
              column(cebcs::kSurviving.Row1, cebcs::kSurviving.Col1, kSurviving, 7);
    check({{"CEBCS", "CEBCS", entries,
            dataSet("CEBCS",
                    {"C", "6", "1990", "27", "2", joined(kEverBorn, 7), joined(kSurviving, 7)}),
            spans, underFive}});
}

// --- FERTCB and FERTPF -----------------------------------------------------------------------

const std::vector<double> kCeb1 = {.2, 1.2, 2.5, 3.6, 4.5, 5.1, 5.4};
const std::vector<double> kCeb2 = {.25, 1.3, 2.6, 3.7, 4.6, 5.2, 5.5};
const std::vector<double> kAsfp = {.02, .12, .2, .18, .12, .05, .01};

// The total fertility 5 times the sum of the seven rates, from the printed rates (fields `first`
// to `first` + 6 of one line, or of seven lines).
double totalFertility(const std::vector<QStringList>& lines, int line, int first, bool down) {
    double sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += down ? fieldValue(lines, line + i, first) : fieldValue(lines, line, first + i);
    return 5 * sum;
}

TEST_F(BatchMatchesWorksheet, FertcbOfOneAndTwoEnumerations) {
    using namespace fertcb;
    const std::vector<Entry> first = std::vector<Entry>{typed(kTitle, QStringLiteral("F")),
                                                        chosen(kMonth1, QStringLiteral("June")),
                                                        typed(kYear1, QStringLiteral("1990"))} +
                                     column(kEverBorn1.Row1, kEverBorn1.Col1, kCeb1, 7);
    const std::vector<Entry> second = std::vector<Entry>{chosen(kMonth2, QStringLiteral("March")),
                                                         typed(kYear2, QStringLiteral("1995"))} +
                                      column(kEverBorn2.Row1, kEverBorn2.Col1, kCeb2, 7);
    // The rates, then the mean age and the total, of an enumeration.
    const auto rates = [](int line, const CellRange& r) {
        return std::vector<Span>{across(7, line, r.Row1, r.Col1, 7, 4),
                                 across(14, line, kMeanAgeRow, r.Col1, 2, 4)};
    };
    const HandCheck total = [](const std::vector<QStringList>& lines) {
        for (int line = 1; line < int(lines.size()); ++line)
            EXPECT_NEAR(fieldValue(lines, line, 15), totalFertility(lines, line, 7, false), 2e-3);
    };
    const std::string ceb1 = joined(kCeb1, 7), ceb2 = joined(kCeb2, 7);
    check({
        {"one enumeration", "FERTCB", first,
         dataSet("FERTCB", {"F", "6", "1990", ceb1, "0", "0", ""}), rates(1, kRates1), total},
        {"two enumerations", "FERTCB", first + second,
         dataSet("FERTCB", {"F", "6", "1990", ceb1, "3", "1995", ceb2}),
         rates(1, kRates1) + rates(2, kRates2), total},
    });
}

TEST_F(BatchMatchesWorksheet, FertpfOfEitherTabulation) {
    using namespace fertpf;
    // An enumeration's nine lines from `line` on: seven age groups with the quantities of
    // columns 3 to 11, then the mean age and the total.
    const auto block = [](int line, int R) {
        std::vector<Span> spans;
        for (int k = 0; k < 9; ++k) spans.push_back(down(11 + k, line, R + 7, 3 + k, 7, 4));
        spans.push_back(down(11, line + 7, R + 15, 3, 2, 4));
        spans.push_back(down(13, line + 7, R + 15, 5, 2, 4));
        spans.push_back(along(17, line + 8, R + 16, 9, 3, 4));
        return spans;
    };
    // The total of the rates consistent with the children ever born: 5 times their sum.
    const HandCheck total = [](const std::vector<QStringList>& lines) {
        for (int line = 1; line + 8 < int(lines.size()); line += 9)
            EXPECT_NEAR(fieldValue(lines, line + 8, 11), totalFertility(lines, line, 11, true),
                        2e-3);
    };
    const auto enumeration = [](const Cell& month, const QString& monthName, const Cell& year,
                                const QString& yearText, const Cell& tabulation, int NTAB,
                                const CellRange& born, const std::vector<double>& ceb,
                                const CellRange& pattern) {
        return std::vector<Entry>{chosen(month, monthName), typed(year, yearText),
                                  chosenItem(tabulation, NTAB - 1)} +
               column(born.Row1, born.Col1, ceb, 7) + column(pattern.Row1, pattern.Col1, kAsfp, 7);
    };
    std::vector<Case> cases;
    for (int NTAB = 1; NTAB <= 2; ++NTAB) {
        const std::vector<Entry> first =
            std::vector<Entry>{typed(kTitle, QStringLiteral("P"))} +
            enumeration(kMonth1, QStringLiteral("June"), kYear1, QStringLiteral("1990"),
                        kTabulation1, NTAB, kEverBorn1, kCeb1, kPattern1);
        const std::vector<Entry> second =
            enumeration(kMonth2, QStringLiteral("March"), kYear2, QStringLiteral("1995"),
                        kTabulation2, NTAB, kEverBorn2, kCeb2, kPattern2);
        const std::string ntab = std::to_string(NTAB), pattern = joined(kAsfp, 7);
        const std::string ceb1 = joined(kCeb1, 7), ceb2 = joined(kCeb2, 7);
        cases.push_back(
            {NTAB == 1 ? "one enumeration, by birth of child" : "one enumeration, by enumeration",
             "FERTPF", first,
             dataSet("FERTPF", {"P", "6", "1990", ceb1, ntab, pattern, "0", "0", "", "0", ""}),
             block(1, kResultBase1), total});
        cases.push_back(
            {NTAB == 1 ? "two enumerations, by birth of child" : "two enumerations, by enumeration",
             "FERTPF", first + second,
             dataSet("FERTPF",
                     {"P", "6", "1990", ceb1, ntab, pattern, "3", "1995", ceb2, ntab, pattern}),
             block(1, kResultBase1) + block(10, kResultBase2), total});
    }
    check(cases);
}

}  // namespace
}  // namespace kalv::app::batch_matches_worksheet
