// The columns of the batch CSV files, with the real library: every procedure's whole header
// line, and every field of one CEBCS data set against the library's own results for the same
// inputs, arranged in the test as the rows must hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../run/cebcs_reference_dates.h"
#include "batch_test_support.h"
#include "bin_dir.h"
#include "program/commands.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/qfive_table_file.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::csvFields;
using test::dataSetHeader;

using kalv::test::kBin;

// The constructor points KALVENO_REGISTRY at a folder inside the temporary data folder and
// registers both library components there with kalv-regsvr. Because of the &&, a failed
// registration stops the later ones from running. It leaves registered false, which every test
// asserts first. The two model-table files are then copied from the source tree into the program
// folder.
struct BatchColumns : ::testing::Test {
    BatchColumns() {
        const std::string registry = env.folder().toStdString() + "/registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        // registered starts true only so that it can be anded with each command's result. If any
        // command exits nonzero, it ends false.
        registered = true;
        for (const char* component : {"Kalvlib4.so", "KalvModelCalc.so"}) {
            const std::string command =
                kBin + "/kalv-regsvr " + kBin + "/" + component + " >/dev/null";
            registered = registered && std::system(command.c_str()) == 0;
        }
        // QFIVE's model tables are read from the program folder.
        const std::string data = std::string(KALV_SOURCE_DIR) + "/data/";
        // Each file is read from the source data folder and written under the same name into env's
        // folder. That folder serves as both the program and the data folder.
        for (const char* file : {"MLTQMA.csv", "qtables.txt"}) {
            test::writeFile(env.path(QString::fromUtf8(file)).toStdString(),
                            test::readFile(data + file));
        }
    }
    // Runs one batch over a single data file. The data is written as <application>.kvl, and the
    // file dialog and the extender answer (KVL) are queued before runCommand, because the run
    // consumes them. The result is read back from the CSV name those answers produce. For example,
    // "ICM" is written to ICM.kvl and read back from ICM_KVL1.csv.
    QStringList runOne(const QString& application, const std::string& data) {
        const QString name = application + QStringLiteral(".kvl");
        env.write(name, data);
        env.dialogs.choose({env.path(name)});
        env.answerExtender(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
        return env.lines(application + QStringLiteral("_KVL1.csv"));
    }

    // env is declared before registered, so it is constructed before the constructor body uses its
    // folder and paths.
    BatchEnvironment env;
    bool registered = false;
};

// A data set: the header lines, then one line per key value.
std::string dataSet(const std::string& application, const std::vector<std::string>& values) {
    // For example, dataSet("ICM", {"I", ".045"}) gives the five header lines followed by two
    // "Key=" lines, each ending in CR LF.
    std::string text = dataSetHeader(application);
    for (const std::string& v : values) text += "Key=                " + v + "\r\n";
    return text;
}

// The header's column names, each quoted, joined by commas.
QString quotedNames(std::initializer_list<const char*> names) {
    // For example, {"Age", "l(x)"} becomes "Age","l(x)" with each name in double quotes.
    QStringList quoted;
    for (const char* n : names) quoted << u'"' + QString::fromUtf8(n) + u'"';
    return quoted.join(u',');
}

// Rounding to d decimals as the platform's Round does it: the value scaled by 10^d in double
// arithmetic, then to the nearest whole number, halves to the even neighbour.
double rounded(double value, int decimals) {
    // For example, rounded(1.25, 1) scales to 12.5, which nearbyint takes to the even 12, giving
    // 1.2. rounded(1.35, 1) would not be exact, because 1.35 has no exact double.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// A number as the default text writes it: no leading blank, a 0 before the point of values
// between -1 and 1, at most 15 significant digits, an exponent written with "E".
QString defaultText(double value) { return QString::number(value, 'g', 15).toUpper(); }

// The number text: no 0 before the point, and a blank before a value of 0 and above.
QString numberText(double value) {
    // Traces: .045 becomes "0.045", then ".045", then " .045". The value -0.5 becomes "-0.5", then
    // "-.5". 1990 becomes " 1990". defaultText keeps the leading 0, so the two writers differ on
    // fractions.
    QString t = defaultText(value);
    if (t.startsWith(QStringLiteral("0."))) t.remove(0, 1);
    if (t.startsWith(QStringLiteral("-0."))) t.remove(1, 1);
    return value >= 0 ? u' ' + t : t;
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// The tail of a life-table row of the batch files: the nine columns m(x,n) to a(x,n) of age row
// `row` of `rows` at their decimals (S(x,n) empty on the last row), then on rows 1 to 6 the
// summary item's name and value from the unrounded l(x), "N.A." for the items the table is too
// short for; later rows hold an empty quoted name and an empty value.
QStringList lifeTableTail(const std::function<double(int)>& column,
                          const std::function<double(int)>& l, int row, int rows) {
    // The decimals of columns 1 to 9 (m(x,n) to a(x,n)), indexed by c - 1. Column 6 is S(x,n),
    // which is written empty on the last row.
    constexpr int kDecimals[9] = {5, 5, 0, 0, 0, 5, 0, 3, 3};
    QStringList fields;
    for (int c = 1; c <= 9; ++c)
        fields << (c == 6 && row == rows ? QString()
                                         : numberText(rounded(column(c), kDecimals[c - 1])));
    // Each summary item has its label, the two ages whose l values give it, and the fewest table
    // rows it needs. Its value is 1 - l(to) / l(from). For example, q(15,20) is 1 - l(35) / l(15).
    // q(30,40) is "N.A." when rows is below 16.
    const struct {
        const char* name;
        int from, to, rowsNeeded;
    } items[6] = {{"q(0,5)=", 0, 5, 0},     {"q(15,20)=", 15, 35, 0},  {"q(15,35)=", 15, 50, 0},
                  {"q(15,45)=", 15, 60, 0}, {"q(30,40)=", 30, 70, 16}, {"q(60,20)=", 60, 80, 18}};
    // Rows past the six summary items still carry the two trailing fields: a quoted empty name and
    // an unquoted empty value.
    if (row > 6) return fields << quoted(QString()) << QString();
    // Row 1 takes items[0], so row 6 takes q(60,20).
    const auto& item = items[row - 1];
    return fields << quoted(QString::fromLatin1(item.name))
                  << (rows < item.rowsNeeded
                          ? QStringLiteral("N.A.")
                          : numberText(rounded(1 - l(item.to) / l(item.from), 5)));
}

// This is the text the QFIVE rows write in Input_Column_definition for data definition 2, the
// counts the QFIVE test feeds.
const char* const kDefinition2 =
    "Number of children ever born, number of children dead and number of women";

// Eighteen q(x,n) values, one per age group of the abridged ages. kMaleQ21 appends three more, for
// the twenty-one groups LIFTB reads.
const std::string kQ18 =
    ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438,"
    ".06807,.10457,.15976,.24069,.35375";
const std::string kMaleQ21 = kQ18 + ",.50005,.66776,.82665";

TEST_F(BatchColumns, EveryProcedureWritesItsWholeHeader) {
    ASSERT_TRUE(registered);
    struct Case {
        const char* application;
        std::string data;
        QString header;
    };
    const Case cases[] = {
        {"ICM", dataSet("ICM", {"I", ".045,.011,.0034"}),
         quotedNames({"Procedure",    "Input_file_name",
                      "Label",        "Input_q(0,1)",
                      "Input_q(1,4)", "Input_q(5,5)",
                      "l(0)",         "l(1)",
                      "l(2)",         "l(3)",
                      "l(4)",         "l(5)",
                      "q(0,1)",       "q(1,1)",
                      "q(2,1)",       " q(3,1)",
                      " q(4,1)",      "Parameter_A",
                      "Parameter_B",  "Parameter_C"})},
        {"LIFTB", dataSet("LIFTB", {"L", "1", "1", "85", kMaleQ21}),
         quotedNames({"Procedure", "Input_file_name", "Label", "Input_gender", "Input_data_type",
                      "Input_data", "Output_open_age_group", "Age", "m(x,n)", "q(x,n)", "l(x)",
                      "d(x,n)", "L(x,n)", "S(x,n)", "T(x)", "e(x)", "a(x,n)",
                      "Summary_table_variable", "Summary_table_value"})},
        {"UNABR", dataSet("UNABR", {"U", kQ18}),
         quotedNames({"Procedure", "Input_file_name", "Label", "Age_group", "Observed_Q(x,n)",
                      "Fitted_q(x,n)", "Difference", "Ratio", "Parameters", "Age", "m(x,n)",
                      "q(x,n)", "l(x)", "e(x)"})},
        {"BESTFT", dataSet("BESTFT", {"B", "1", kQ18, "1", "", "", "0"}),
         quotedNames({"Procedure",
                      "Input_file_name",
                      "Label",
                      "Input_gender",
                      "Model_life_table",
                      "Label_for_user_pattern",
                      "User_defined_pattern",
                      "Input_data_type",
                      "Input_data",
                      "Component_fit",
                      "Age",
                      "m(x,n)",
                      "q(x,n)",
                      "l(x)",
                      "d(x,n)",
                      "L(x,n)",
                      "S(x,n)",
                      "T(x)",
                      "e(x)",
                      "a(x,n)",
                      "Summary_table_variable",
                      "Summary_table_value"})},
        {"QFIVE",
         dataSet("QFIVE", {"Q", "6", "1990", "1", "27", "1.05", "5", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                           ".55,1.7,2.8,3.8,4.5,4.9,5.1", ""}),
         quotedNames({"Procedure",
                      "Input_file_name",
                      "Label",
                      "Month",
                      "Year",
                      "Gender",
                      "Sex_ratio_at_birth",
                      "Mean_age_at_marriage",
                      "Age_of_woman",
                      "Input_Column_definition",
                      "Column_1",
                      "Column_2",
                      "Column_3",
                      "Avg_CEB",
                      "Avg_CS",
                      "Proportion_dead",
                      "Child_age",
                      "q_OVLA",
                      "t_OVLA",
                      "q_OVC",
                      "t_OVC",
                      "q_OVSA",
                      "t_OVSA",
                      "q_OVFE",
                      "t_OVFE",
                      "q_OVG",
                      "t_OVG",
                      "q_CDW",
                      "t_CDW",
                      "q_CDN",
                      "t_CDN",
                      "q_CDE",
                      "t_CDE",
                      "q_CDS",
                      "t_CDS",
                      "Indicator",
                      "Date_OVLA",
                      "Value_OVLA",
                      "Date_OVC",
                      "Value_OVC",
                      "Date_OVSA",
                      "Value_OVSA",
                      "Date_OVFE",
                      "Value_OVFE",
                      "Date_OVG",
                      "Value_OVG",
                      "Date_CDW",
                      "Value_CDW",
                      "Date_CDN",
                      "Value_CDN",
                      "Date_CDE",
                      "Value_CDE",
                      "Date_CDS",
                      "Value_CDS"})},
        {"CEBCS",
         dataSet("CEBCS", {"C", "6", "1990", "27", "2", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                           ".55,1.7,2.8,3.8,4.5,4.9,5.1"}),
         quotedNames({"Procedure",
                      "Input_file_name",
                      "Label",
                      "Month",
                      "Year",
                      "Tabulation",
                      "Mean_age_at_childbearing",
                      "Marital_duration_of_woman",
                      "Avg_CEB",
                      "Avg_CS",
                      "Proportion_dead",
                      "Child_age_x",
                      "q_OVLA",
                      "q_OVC",
                      "q_OVSA",
                      "q_OVFE",
                      "q_OVG",
                      "q_CDW",
                      "q_CDN",
                      "q_CDE",
                      "q_CDS",
                      "Indicator",
                      "Date_OV",
                      "Value_OVLA",
                      "Value_OVC",
                      "Value_OVSA",
                      "Value_OVFE",
                      "Value_OVG",
                      "Date_CD",
                      "Value_CDW",
                      "Value_CDN",
                      "Value_CDE",
                      "Value_CDS"})},
        {"FERTCB",
         dataSet("FERTCB", {"F", "6", "1990", ".2,1.2,2.5,3.6,4.5,5.1,5.4", "3", "1995",
                            ".25,1.3,2.6,3.7,4.6,5.2,5.5"}),
         quotedNames({"Procedure", "Input_file_name", "Label", "Enumeration", "Month", "Year",
                      "Time_period", "ASFR_15_20", "ASFR_20_25", "ASFR_25_30", "ASFR_30_35",
                      "ASFR_35_40", "ASFR_40_45", "ASFR_45_50", "Mean_age_childbearing",
                      "Total_fertility"})},
        {"FERTPF",
         dataSet("FERTPF", {"P", "6", "1990", ".2,1.2,2.5,3.6,4.5,5.1,5.4", "2",
                            ".02,.1,.15,.12,.08,.04,.01", "", "", "", "", ""}),
         quotedNames({"Procedure",
                      "Input_file_name",
                      "Label",
                      "Enumeration",
                      "Month",
                      "Year",
                      "Fertility_pattern_Tabulated_at",
                      "Time_period",
                      "Age_group_woman",
                      "CEB",
                      "ASFP",
                      "ASFR_consistent_with_CEB",
                      "Fertility_pattern_at_survey_date",
                      "Fertility_pattern_at_birth_child",
                      "Cumulation_ASFR",
                      "Cumulation_fertility_pattern_age_birth",
                      "Adjustment_factors",
                      "ASFR_20_25",
                      "ASFR_25_30",
                      "ASFR_30_35"})},
        // MATCH's header has a blank between "Input_value_increment" and its comma.
        {"MATCH", dataSet("MATCH", {"M", "1", "1", "", "", "60", "4", "0", "70", "5", "0"}),
         quotedNames({"Procedure", "Input_file_name", "Label", "Input_gender",
                      "Input_regional_pattern", "Input_value", "Input_data_column", "Input_age_x",
                      "Input_interval_n", "Input_last_value", "Input_value_increment"}) +
             QStringLiteral(" ,") +
             quotedNames({"Input_user_defined_label", "Input_user_defined_pattern",
                          "Value_being_matched", "Age", "m(x,n)", "q(x,n)", "l(x)", "d(x,n)",
                          "L(x,n)", "S(x,n)", "T(x)", "e(x)", "a(x,n)", "Summary_table_variable",
                          "Summary_table_value"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        // The recorded message boxes are cleared so each case starts with none from the case
        // before.
        env.boxes.shown.clear();
        const QStringList lines = runOne(QString::fromUtf8(c.application), c.data);
        // The failure message shows the first 2000 characters of the file, so a long result does
        // not flood the log.
        ASSERT_GE(lines.size(), 2) << lines.join(u'\n').left(2000).toStdString();
        EXPECT_EQ(lines[0], c.header);
        EXPECT_TRUE(lines[1].startsWith(u'"' + QString::fromUtf8(c.application) + u'"'))
            << lines[1].toStdString();
        // The first row has as many fields as the header has names.
        EXPECT_EQ(csvFields(lines[1]).size(), csvFields(c.header).size());
    }
}

// One CEBCS data set by duration of marriage gives four indicators of seven groups each, so 28
// rows follow the header. Each field is rebuilt from a direct library call with the same inputs.
TEST_F(BatchColumns, CebcsEveryFieldOfADataSetByDurationOfMarriage) {
    ASSERT_TRUE(registered);
    const double ceb[7] = {.6, 1.9, 3.2, 4.4, 5.3, 5.9, 6.3};
    const double cs[7] = {.55, 1.7, 2.8, 3.8, 4.5, 4.9, 5.1};
    const QStringList lines =
        runOne(QStringLiteral("CEBCS"),
               dataSet("CEBCS", {"Survey", "6", "1990", "27", "2", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                                 ".55,1.7,2.8,3.8,4.5,4.9,5.1"}));
    ASSERT_EQ(lines.size(), 1 + 28);

    // The library's estimates for the same inputs.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(QStringLiteral("Survey"));
    std::int32_t MONTH = 6, NYEAR = 1990, NOPT = 2, IOPENF = 1, IERROR = 0;
    double AGE = 27;
    RealArray CEB(7), CS(7), D(7), OUTARR(4, 7, 9);
    IntegerArray LTGTOK(7, 9), IYR(2, 7), IMNVAL(2, 7);
    for (int g = 1; g <= 7; ++g) {
        CEB(g) = ceb[g - 1];
        CS(g) = cs[g - 1];
    }
    // The inputs go in by pointer and array reference. The call fills D, OUTARR, LTGTOK, IYR and
    // IMNVAL, which are indexed from 1 below as the library's arrays are.
    CheckCall(lib->CEBCS(LABEL.slot(), &MONTH, &NYEAR, &NOPT, &AGE, CEB.ref(), CS.ref(), D.ref(),
                         OUTARR.ref(), LTGTOK.ref(), IYR.ref(), IMNVAL.ref(), &IOPENF, &IERROR));
    ASSERT_EQ(IERROR, 0);
    lib.Release();

    const char* const durations[7] = {"  0 -  5", "  5 - 10", " 10 - 15", " 15 - 20",
                                      " 20 - 25", " 25 - 30", " 30 - 35"};
    // The child age written on each 1q0 row, indexed by group.
    const int childAge[7] = {2, 3, 5, 10, 15, 20, 25};
    // The ratios of the first three CEB values, passed with the survey month and year to
    // cebcsReferenceDate for each group's dates.
    const double r1 = ceb[0] / ceb[1], r2 = ceb[1] / ceb[2];
    struct Indicator {
        const char* name;
        int k;  // OUTARR row; 0 for 5q0
        int decimals;
    };
    // k selects the OUTARR row for each indicator. The 5q0 indicator has no row of its own and is
    // built as 1 - (1 - 4q1)(1 - 1q0) from rows 3 and 2. The rows come in this order: 1q0, 4q1,
    // e(0), 5q0.
    const Indicator indicators[4] = {{"1q0", 2, 3}, {"4q1", 3, 3}, {"e(0)", 4, 1}, {"5q0", 0, 3}};
    int line = 1;
    for (const Indicator& ind : indicators) {
        for (int g = 1; g <= 7; ++g, ++line) {
            SCOPED_TRACE(std::string(ind.name) + " group " + std::to_string(g));
            QStringList want{quoted(QStringLiteral("CEBCS")),
                             quoted(env.path(QStringLiteral("CEBCS.kvl"))),
                             quoted(QStringLiteral("Survey")),
                             quoted(QStringLiteral("June")),
                             numberText(1990),
                             quoted(QStringLiteral("By Duration of Marriage")),
                             numberText(27),
                             quoted(QString::fromLatin1(durations[g - 1])),
                             numberText(rounded(ceb[g - 1], 3)),
                             numberText(rounded(cs[g - 1], 3))};
            // Only the 1q0 rows carry the proportion dead, the child age and the nine OUTARR(1, g,
            // f) values. The other indicators leave those 2 + 9 = 11 fields empty.
            if (ind.k == 2) {
                want << numberText(rounded(D(g), 3)) << numberText(childAge[g - 1]);
                for (int f = 1; f <= 9; ++f) want << numberText(rounded(OUTARR(1, g, f), 3));
            } else {
                for (int f = 0; f < 11; ++f) want << QString();
            }
            want << quoted(QString::fromLatin1(ind.name));
            auto value = [&](int f) {
                // A nonzero LTGTOK flag replaces the estimate with the quoted text "Out of range".
                if (LTGTOK(g, f) != 0) return quoted(QStringLiteral("Out of range"));
                const double v = ind.k == 0 ? 1 - (1 - OUTARR(3, g, f)) * (1 - OUTARR(2, g, f))
                                            : OUTARR(ind.k, g, f);
                // Each value is rounded first to its indicator's decimals and then to 3. It is
                // written by defaultText, so it keeps the leading 0 and has no leading blank. For
                // example, 0.12345 for 1q0 becomes "0.123".
                return defaultText(rounded(rounded(v, ind.decimals), 3));
            };
            // Set 0 writes the OV date followed by fields 1 to 5. Set 1 writes the CD date
            // followed by fields 6 to 9. This matches the header order Date_OV, five OV values,
            // Date_CD, four CD values. Each date is rounded to 2 decimals.
            for (int set = 0; set < 2; ++set) {
                want << numberText(
                    rounded(test::cebcsReferenceDate(set + 1, g, r1, r2, 6, 1990), 2));
                for (int f = set == 0 ? 1 : 6; f <= (set == 0 ? 5 : 9); ++f) want << value(f);
            }
            EXPECT_EQ(csvFields(lines[line]), want);
        }
    }
}

// The fertility rates of FERTIL for two enumerations, in the children-ever-born mode (no
// patterns) or the fertility-pattern mode, as the library gives them for the test's inputs.
struct FertilOutput {
    // OUTDAT is indexed as (value, column, enumeration). The two tests read values 1 to 9 and
    // columns 2 to 10 for enumerations 1 and 2.
    RealArray OUTDAT{9, 10, 2};
};
// Calls FERTIL with the test's two enumerations, June 1990 and March 1995. NPAT 0 runs the
// children-ever-born mode and NPAT 1 the pattern mode. The helper returns a value, so it can only
// use EXPECT_EQ and not ASSERT_EQ, because gtest's ASSERT macros need a void function.
FertilOutput fertil(std::int32_t NPAT, const double (&ceb1)[7], const double (&ceb2)[7],
                    const double (&asfp1)[7], const double (&asfp2)[7], std::int32_t NTAB1,
                    std::int32_t NTAB2) {
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(QStringLiteral("F"));
    std::int32_t MONTH1 = 6, IYEAR1 = 1990, MONTH2 = 3, IYEAR2 = 1995, IOPENF = 1, IERROR = 0;
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2);
    FertilOutput out;
    for (int i = 1; i <= 7; ++i) {
        CEB1(i) = ceb1[i - 1];
        CEB2(i) = ceb2[i - 1];
        ASFP1(i) = asfp1[i - 1];
        ASFP2(i) = asfp2[i - 1];
    }
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &MONTH1, &IYEAR1, &NTAB1, &MONTH2, &IYEAR2, &NTAB2,
                          CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(), ASFR.ref(),
                          out.OUTDAT.ref(), &IOPENF, &IERROR));
    EXPECT_EQ(IERROR, 0);
    lib.Release();
    return out;
}

// The two enumerations' inputs. kNone stands in for the patterns in the children-ever-born mode.
const double kCeb1[7] = {.2, 1.2, 2.5, 3.6, 4.5, 5.1, 5.4};
const double kCeb2[7] = {.25, 1.3, 2.6, 3.7, 4.6, 5.2, 5.5};
const double kAsfp1[7] = {.02, .1, .15, .12, .08, .04, .01};
const double kAsfp2[7] = {.03, .11, .14, .13, .07, .05, .02};
const double kNone[7] = {};
const std::string kCeb1Line = ".2,1.2,2.5,3.6,4.5,5.1,5.4";
const std::string kCeb2Line = ".25,1.3,2.6,3.7,4.6,5.2,5.5";
// Index 0 is unused, so the enumeration number e indexes these tables directly.
const QString kMonths[3] = {QString(), QStringLiteral("June"), QStringLiteral("March")};
const int kYears[3] = {0, 1990, 1995};
const QString kPeriods[3] = {QString(), QStringLiteral("June 1990 to June 1991"),
                             QStringLiteral("March 1994 to March 1995")};

TEST_F(BatchColumns, FertcbEveryFieldOfTwoEnumerations) {
    ASSERT_TRUE(registered);
    const QStringList lines =
        runOne(QStringLiteral("FERTCB"),
               dataSet("FERTCB", {"F", "6", "1990", kCeb1Line, "3", "1995", kCeb2Line}));
    // FERTCB writes one row per enumeration.
    ASSERT_EQ(lines.size(), 1 + 2);
    const FertilOutput out = fertil(0, kCeb1, kCeb2, kNone, kNone, 0, 0);
    for (int e = 1; e <= 2; ++e) {
        SCOPED_TRACE("enumeration " + std::to_string(e));
        QStringList want{quoted(QStringLiteral("FERTCB")),
                         quoted(env.path(QStringLiteral("FERTCB.kvl"))),
                         quoted(QStringLiteral("F")),
                         numberText(e),
                         quoted(kMonths[e]),
                         numberText(kYears[e]),
                         quoted(kPeriods[e])};
        // The nine values after the lead fields are seven ASFRs, the mean age and the total
        // fertility. They come from OUTDAT column 2, rounded to 4 decimals.
        for (int i = 1; i <= 9; ++i) want << numberText(rounded(out.OUTDAT(i, 2, e), 4));
        EXPECT_EQ(csvFields(lines[e]), want);
    }
}

TEST_F(BatchColumns, FertpfEveryFieldOfTwoEnumerations) {
    ASSERT_TRUE(registered);
    const QStringList lines =
        runOne(QStringLiteral("FERTPF"),
               dataSet("FERTPF", {"F", "6", "1990", kCeb1Line, "1", ".02,.1,.15,.12,.08,.04,.01",
                                  "3", "1995", kCeb2Line, "2", ".03,.11,.14,.13,.07,.05,.02"}));
    // Each enumeration writes seven age rows, then a mean-age row and a total-fertility row,
    // giving 2 × 9 rows.
    ASSERT_EQ(lines.size(), 1 + 2 * 9);
    const FertilOutput out = fertil(1, kCeb1, kCeb2, kAsfp1, kAsfp2, 1, 2);
    auto o = [&](int j, int k, int e) { return numberText(rounded(out.OUTDAT(j, k, e), 4)); };
    const char* const ages[7] = {"15 - 20", "20 - 25", "25 - 30", "30 - 35",
                                 "35 - 40", "40 - 45", "45 - 50"};
    // Indexed by enumeration. The data give enumeration 1 the tabulation code "1" and enumeration
    // 2 the code "2".
    const QString tabulated[3] = {QString(), QStringLiteral("birth of child"),
                                  QStringLiteral("enumeration")};
    int line = 1;
    for (int e = 1; e <= 2; ++e) {
        const QStringList lead{quoted(QStringLiteral("FERTPF")),
                               quoted(env.path(QStringLiteral("FERTPF.kvl"))),
                               quoted(QStringLiteral("F")),
                               numberText(e),
                               quoted(kMonths[e]),
                               numberText(kYears[e]),
                               quoted(tabulated[e]),
                               quoted(u' ' + kPeriods[e])};
        const double* ceb = e == 1 ? kCeb1 : kCeb2;
        const double* asfp = e == 1 ? kAsfp1 : kAsfp2;
        for (int i = 1; i <= 7; ++i, ++line) {
            SCOPED_TRACE("enumeration " + std::to_string(e) + " age row " + std::to_string(i));
            QStringList want = lead;
            // After the age, CEB and ASFP come OUTDAT column 2 and then column 3. The column 3
            // field is "xxxxx" for the first enumeration and a defaultText number without a
            // leading blank for the second. Columns 4 to 10 follow.
            want << quoted(QString::fromLatin1(ages[i - 1])) << numberText(ceb[i - 1])
                 << numberText(asfp[i - 1]) << o(i, 2, e)
                 << (e == 1 ? QStringLiteral("xxxxx")
                            : defaultText(rounded(out.OUTDAT(i, 3, e), 4)));
            for (int k = 4; k <= 10; ++k) want << o(i, k, e);
            EXPECT_EQ(csvFields(lines[line]), want);
        }
        // This trace lives to the end of the loop body, so it labels both summary rows.
        SCOPED_TRACE("enumeration " + std::to_string(e));
        // Only columns 2 and 4 carry the mean age. Column 4 gets a blank on top of numberText's
        // own blank.
        const QStringList mean = lead + QStringList{quoted(QStringLiteral("Mean age childbearing")),
                                                    QString(),
                                                    QString(),
                                                    o(8, 2, e),
                                                    QString(),
                                                    u' ' + o(8, 4, e)};
        EXPECT_EQ(csvFields(lines[line++]), mean);
        // The total row fills columns 2, 4, 8, 9 and 10, with a second blank before every value
        // from column 4 on.
        const QStringList total = lead + QStringList{quoted(QStringLiteral("Total fertility")),
                                                     QString(),
                                                     QString(),
                                                     o(9, 2, e),
                                                     QString(),
                                                     u' ' + o(9, 4, e),
                                                     QString(),
                                                     QString(),
                                                     QString(),
                                                     u' ' + o(9, 8, e),
                                                     u' ' + o(9, 9, e),
                                                     u' ' + o(9, 10, e)};
        EXPECT_EQ(csvFields(lines[line++]), total);
    }
}

// This test uses QFIVE data definition 2, counts rather than averages. The result is four
// indicators of seven groups, 28 rows, rebuilt from QFIVEX with the averages those counts give.
TEST_F(BatchColumns, QfiveEveryFieldOfADataSetOfCountsOfChildrenDead) {
    ASSERT_TRUE(registered);
    // Data definition 2: children ever born, children dead and women.
    const double born[7] = {600, 1900, 3200, 4400, 5300, 5900, 6300};
    const double dead[7] = {50, 190, 380, 590, 800, 1000, 1210};
    const double women[7] = {1000, 1010, 1020, 1030, 1040, 1050, 1060};
    const QStringList lines = runOne(
        QStringLiteral("QFIVE"),
        dataSet("QFIVE",
                {"Q", "6", "1990", "1", "27", "1.05", "2", "600,1900,3200,4400,5300,5900,6300",
                 "50,190,380,590,800,1000,1210", "1000,1010,1020,1030,1040,1050,1060"}));
    ASSERT_EQ(lines.size(), 1 + 28);

    // The component's estimates for the averages the definition gives.
    RealArray CEB(7), CS(7);
    // Averages per woman. For group 1, CEB is 600 / 1000 = .6 and CS is (600 - 50) / 1000 = .55.
    for (int g = 1; g <= 7; ++g) {
        CEB(g) = born[g - 1] / women[g - 1];
        CS(g) = (born[g - 1] - dead[g - 1]) / women[g - 1];
    }
    QfiveTables tables = LoadQtab();
    RealArray Q1Q0(7, 9), Q5Q0(7, 9), Q4Q1(7, 9), E0(7, 9), REFDAT(7, 9), QX(7, 9), TX(7, 9),
        PDEAD(7);
    IntegerArray IAGE(7);
    std::int32_t MONTH = 6, NYEAR = 1990, NSEX = 1, NPLT = 0, IOPENF = 1, IERROR = 0;
    double AGE = 27, SRB = 1.05;
    com::BStr LABEL = StringArgument(QStringLiteral("Q"));
    ModelCalcObject calc = ModelCalcObject::Create();
    CheckCall(calc->QFIVEX(LABEL.slot(), &MONTH, &NYEAR, &NSEX, &AGE, CEB.ref(), CS.ref(), &SRB,
                           tables.NQTAB.ref(), tables.QTAB.ref(), Q1Q0.ref(), Q5Q0.ref(),
                           Q4Q1.ref(), E0.ref(), REFDAT.ref(), QX.ref(), TX.ref(), PDEAD.ref(),
                           IAGE.ref(), &NPLT, &IOPENF, &IERROR));
    calc.Release();
    ASSERT_EQ(IERROR, 0);

    const char* const ages[7] = {"15 - 20", "20 - 25", "25 - 30", "30 - 35",
                                 "35 - 40", "40 - 45", "45 - 50"};
    // The child age written on each 1q0 row, indexed by group.
    const int childAge[7] = {1, 2, 3, 5, 10, 15, 20};
    struct Indicator {
        const char* name;
        const RealArray* values;
        double limit;
    };
    // An estimate is written only when 0 < v < limit. Otherwise the field is the quoted text "Out
    // of range". The limit is 200 for e(0) and 0.999 for the probabilities.
    const Indicator indicators[4] = {
        {"1q0", &Q1Q0, 0.999}, {"4q1", &Q4Q1, 0.999}, {"5q0", &Q5Q0, 0.999}, {"e(0)", &E0, 200}};
    int line = 1;
    for (const Indicator& ind : indicators) {
        for (int g = 1; g <= 7; ++g, ++line) {
            SCOPED_TRACE(std::string(ind.name) + " group " + std::to_string(g));
            QStringList want{quoted(QStringLiteral("QFIVE")),
                             quoted(env.path(QStringLiteral("QFIVE.kvl"))),
                             quoted(QStringLiteral("Q")),
                             quoted(QStringLiteral("June")),
                             numberText(1990),
                             quoted(QStringLiteral("Males")),
                             numberText(1.05),
                             numberText(27),
                             quoted(QString::fromLatin1(ages[g - 1])),
                             quoted(QString::fromUtf8(kDefinition2)),
                             numberText(born[g - 1]),
                             numberText(dead[g - 1]),
                             defaultText(women[g - 1])};
            // Only the 1q0 rows carry CEB, CS, the proportion dead, the child age and the nine q/t
            // pairs. That is 4 + 18 = 22 fields, which the other indicators leave empty.
            if (ind.values == &Q1Q0) {
                want << numberText(rounded(CEB(g), 3)) << numberText(rounded(CS(g), 3))
                     << numberText(rounded(PDEAD(g), 3)) << numberText(childAge[g - 1]);
                for (int f = 1; f <= 9; ++f)
                    want << numberText(rounded(QX(g, f), 3)) << numberText(rounded(TX(g, f), 1));
            } else {
                for (int k = 0; k < 22; ++k) want << QString();
            }
            want << quoted(QString::fromLatin1(ind.name));
            // Nine pairs follow: the reference date to 1 decimal, then the value or "Out of
            // range".
            for (int f = 1; f <= 9; ++f) {
                const double v = (*ind.values)(g, f);
                want << numberText(rounded(REFDAT(g, f), 1))
                     << (v > 0 && v < ind.limit ? numberText(rounded(v, 3))
                                                : quoted(QStringLiteral("Out of range")));
            }
            EXPECT_EQ(csvFields(lines[line]), want);
        }
    }
}

// A MATCH request for males, e(0) from 60 to 70 in steps of 5, must give three tables. Each of
// their rows is compared with the library's tables for the same request.
TEST_F(BatchColumns, MatchEveryFieldOfASeriesOfTables) {
    ASSERT_TRUE(registered);
    // Males of the first family, e(0) from 60 to 70 in steps of 5: three tables.
    const QStringList lines =
        runOne(QStringLiteral("MATCH"),
               dataSet("MATCH", {"M", "1", "1", "", "", "60", "4", "0", "70", "5", "0"}));

    // The library's tables for the same request.
    RealArray AVE(18), ARRAY(101, 9), QRES(19, 9, 50), CMPVAL(50);
    IntegerArray IQFLAG(50);
    std::int32_t NSEX = 1, NREG = 1, NPARM = 4, NAGE = 0, NPLT = 0, IOPENF = 1, IERROR = 0;
    double CMP = 60, CMP2 = 70, RNGE = 5;
    com::BStr LABEL = StringArgument(QStringLiteral("M"));
    com::BStr LBLAVE = StringArgument(QString());
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->MATCH(LABEL.slot(), &NSEX, &NREG, &NPARM, &NAGE, &CMP, &CMP2, &RNGE, AVE.ref(),
                         ARRAY.ref(), &NPLT, QRES.ref(), CMPVAL.ref(), IQFLAG.ref(), LBLAVE.slot(),
                         &IOPENF, &IERROR));
    lib.Release();
    ASSERT_EQ(IERROR, 0);
    // IQFLAG(1) gives the row count n of each table. The number of tables is the count of leading
    // nonzero IQFLAG entries, at most 50.
    const int n = IQFLAG(1);
    ASSERT_GT(n, 0);
    int tables = 0;
    while (tables < 50 && IQFLAG(tables + 1) != 0) ++tables;
    ASSERT_EQ(tables, 3);
    ASSERT_EQ(lines.size(), 1 + tables * n);

    // Age row r stands for the ages 0, 1, 5, 10, ...
    auto age = [](int r) { return r == 1 ? 0 : r == 2 ? 1 : 5 * (r - 2); };
    auto rowOfAge = [](int x) { return x == 0 ? 1 : x == 1 ? 2 : x / 5 + 2; };
    int line = 1;
    for (int t = 1; t <= tables; ++t) {
        // l(x) of table t is column 3 of QRES at x's row. lifeTableTail feeds it the summary
        // items' ages.
        auto l = [&](int x) { return QRES(rowOfAge(x), 3, t); };
        for (int r = 1; r <= n; ++r, ++line) {
            SCOPED_TRACE("table " + std::to_string(t) + " row " + std::to_string(r));
            // The matched value 60 is quoted around numberText's text, so it reads " 60" inside
            // the quotes. The later CMPVAL(t) is unquoted.
            QStringList want{quoted(QStringLiteral("MATCH")),
                             quoted(env.path(QStringLiteral("MATCH.kvl"))),
                             quoted(QStringLiteral("M")),
                             quoted(QStringLiteral("Males")),
                             quoted(QStringLiteral("Orvanta Latin American")),
                             quoted(numberText(60)),
                             quoted(QStringLiteral("e(x)")),
                             numberText(0),
                             QStringLiteral("n.a."),
                             numberText(70),
                             numberText(5),
                             quoted(QStringLiteral("n.a.")),
                             QStringLiteral("n.a."),
                             numberText(CMPVAL(t)),
                             numberText(age(r))};
            want << lifeTableTail([&](int c) { return QRES(r, c, t); }, l, r, n);
            EXPECT_EQ(csvFields(lines[line]), want);
        }
    }
}

TEST_F(BatchColumns, IcmEveryFieldOfADataSet) {
    ASSERT_TRUE(registered);
    const QStringList lines =
        runOne(QStringLiteral("ICM"), dataSet("ICM", {"I", ".045,.011,.0034"}));
    // ICM writes a single data row.
    ASSERT_EQ(lines.size(), 1 + 1);

    RealArray QXMX(18), SLX(6), T(8), QS(6);
    QXMX(1) = .045;
    QXMX(2) = .011;
    QXMX(3) = .0034;
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    com::BStr LABEL = StringArgument(QStringLiteral("I"));
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(
        lib->ICM(LABEL.slot(), QXMX.ref(), SLX.ref(), &NPLT, T.ref(), QS.ref(), &IOPENF, &IERROR));
    lib.Release();
    ASSERT_EQ(IERROR, 0);

    QStringList want{quoted(QStringLiteral("ICM")),
                     quoted(env.path(QStringLiteral("ICM.kvl"))),
                     quoted(QStringLiteral("I")),
                     numberText(.045),
                     numberText(.011),
                     numberText(.0034)};
    // Six l values at 0 decimals, five q values and three parameters at 5 decimals. They fill l(0)
    // to l(5), q(0,1) to q(4,1) and Parameter_A to Parameter_C.
    for (int i = 1; i <= 6; ++i) want << numberText(rounded(SLX(i), 0));
    for (int i = 1; i <= 5; ++i) want << numberText(rounded(QS(i), 5));
    for (int i = 1; i <= 3; ++i) want << numberText(rounded(T(i), 5));
    EXPECT_EQ(csvFields(lines[1]), want);
}

// LIFTB takes 21 q(x,n) values and cuts the table at an open age group of 85. That gives rows for
// ages 0, 1 and 5 to 85, so 2 + 17 = 19 rows.
TEST_F(BatchColumns, LiftbEveryFieldOfATableToAnOpenAgeGroupOf85) {
    ASSERT_TRUE(registered);
    const QStringList lines =
        runOne(QStringLiteral("LIFTB"), dataSet("LIFTB", {"L", "1", "1", "85", kMaleQ21}));
    // Ages 0, 1, 5, ..., 85.
    ASSERT_EQ(lines.size(), 1 + 19);

    // The values by age: entry age + 1, the groups of ages 0, 1, 5, ..., 95; the data's own
    // open age group is 100.
    const QStringList given = QString::fromStdString(kMaleQ21).split(u',');
    RealArray QXMX(101), ARRAY(101, 9);
    // Entry j goes to position age + 1. For example, j = 1 → 1, j = 2 → 2, j = 3 → 6 (age 5), and
    // j = 21 → 96 (age 95).
    for (int j = 1; j <= given.size(); ++j) QXMX(j <= 2 ? j : 5 * j - 9) = given[j - 1].toDouble();
    // NFIN 100 is the data's open age group and NUMOUT 85 the open age group asked of the output.
    std::int32_t NPG = 0, NFIN = 100, NUMOUT = 85, NTYPE = 1, NSEX = 1, NPLT = 0, IOPENF = 1,
                 IERROR = 0;
    com::BStr LABEL = StringArgument(QStringLiteral("L"));
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT, QXMX.ref(),
                         ARRAY.ref(), &IOPENF, &IERROR));
    lib.Release();
    ASSERT_EQ(IERROR, 0);

    auto l = [&](int age) { return ARRAY(age + 1, 3); };
    for (int j = 1; j <= 19; ++j) {
        SCOPED_TRACE("row " + std::to_string(j));
        // k is row j's position in ARRAY, which is one more than its age. For example, j = 19
        // gives k = 86, age 85.
        const int k = j <= 2 ? j : 5 * j - 9;
        QStringList want{
            quoted(QStringLiteral("LIFTB")),  quoted(env.path(QStringLiteral("LIFTB.kvl"))),
            quoted(QStringLiteral("L")),      quoted(QStringLiteral("Males")),
            quoted(QStringLiteral("q(x,n)")), quoted(numberText(rounded(QXMX(k), 5))),
            quoted(QStringLiteral(" 85+")),   numberText(k - 1)};
        want << lifeTableTail([&](int c) { return ARRAY(k, c); }, l, j, 19);
        EXPECT_EQ(csvFields(lines[j]), want);
    }
}

// UNABR writes 101 single-year rows. The first 18 also carry the grouped observed and fitted q
// with their difference and ratio, the first 8 carry a parameter, and every row carries age i - 1
// with m, q, l and e.
TEST_F(BatchColumns, UnabrEveryFieldOfEighteenGroups) {
    ASSERT_TRUE(registered);
    const QStringList lines = runOne(QStringLiteral("UNABR"), dataSet("UNABR", {"U", kQ18}));
    ASSERT_EQ(lines.size(), 1 + 101);

    const QStringList given = QString::fromStdString(kQ18).split(u',');
    RealArray QXMX(18), Q(125), SLX(125), FYQ(18), CMPD(100), CMPR(100), AM(125), E0(125), PARMS(8);
    for (int i = 1; i <= 18; ++i) QXMX(i) = given[i - 1].toDouble();
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    com::BStr LABEL = StringArgument(QStringLiteral("U"));
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->UNABR(LABEL.slot(), QXMX.ref(), Q.ref(), SLX.ref(), &NPLT, FYQ.ref(), CMPD.ref(),
                         CMPR.ref(), AM.ref(), E0.ref(), PARMS.ref(), &IOPENF, &IERROR));
    lib.Release();
    ASSERT_EQ(IERROR, 0);

    auto abridged = [](double value, int decimals) {
        return quoted(defaultText(rounded(value, decimals)));
    };
    for (int i = 1; i <= 101; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // For i from 4 to 18, numberText puts a blank before each bound. For example, i = 4 gives
        // " 10 -  15". Past 18 the group is empty.
        const QString group =
            i == 1    ? QStringLiteral("   0 -  1")
            : i == 2  ? QStringLiteral("   1 -  5")
            : i == 3  ? QStringLiteral("   5 - 10")
            : i <= 18 ? numberText(5 * i - 10) + QStringLiteral(" - ") + numberText(5 * i - 5)
                      : QString();
        // Every field but the last e(x) is wrapped in quotes.
        QStringList want{quoted(QStringLiteral("UNABR")),
                         quoted(env.path(QStringLiteral("UNABR.kvl"))), quoted(QStringLiteral("U")),
                         quoted(group)};
        if (i <= 18) {
            want << abridged(QXMX(i), 5) << abridged(FYQ(i), 5) << abridged(CMPD(i), 5)
                 << abridged(CMPR(i), 2);
        } else {
            want << quoted(QString()) << quoted(QString()) << quoted(QString())
                 << quoted(QString());
        }
        want << (i <= 8 ? abridged(PARMS(i), 5) : quoted(QString())) << quoted(numberText(i - 1))
             << quoted(numberText(rounded(AM(i), 5))) << quoted(numberText(rounded(Q(i), 5)))
             << quoted(numberText(rounded(SLX(i), 0))) << numberText(rounded(E0(i), 2));
        EXPECT_EQ(csvFields(lines[i]), want);
    }
}

// BESTFT fits eighteen male q(x,n) values with one, two and three components. For each fit, the
// test rebuilds the expected table by running LIFTB on that fit's q values, giving 22 rows per
// fit.
TEST_F(BatchColumns, BestftEveryFieldOfItsThreeComponents) {
    ASSERT_TRUE(registered);
    // Males, eighteen q(x,n) fitted to the first family: three components of 22 rows.
    const QStringList lines =
        runOne(QStringLiteral("BESTFT"), dataSet("BESTFT", {"B", "1", kQ18, "1", "", "", "0"}));
    ASSERT_EQ(lines.size(), 1 + 3 * 22);

    // The library's fits, and the table of each fit, for the same input.
    const QStringList given = QString::fromStdString(kQ18).split(u',');
    RealArray QXMX(18), AVE(18), CF(3, 18);
    for (int k = 1; k <= 18; ++k) QXMX(k) = given[k - 1].toDouble();
    std::int32_t NSEX = 1, NREG = 1, NPLT = 0, NMAX = 0, IOPENF = 1, IERROR = 0;
    com::BStr LABEL = StringArgument(QStringLiteral("B"));
    com::BStr LBLAVE = StringArgument(QString());
    Kalvlib4Object lib = Kalvlib4Object::Create();
    CheckCall(lib->BESTFT(LABEL.slot(), &NSEX, &NREG, QXMX.ref(), AVE.ref(), CF.ref(), &NPLT, &NMAX,
                          LBLAVE.slot(), &IOPENF, &IERROR));
    ASSERT_EQ(IERROR, 0);

    const char* const components[3] = {"One component fit", "Two component fit",
                                       "Three component fit"};
    int line = 1;
    for (int c = 1; c <= 3; ++c) {
        RealArray FITQ(101), ARRAY(101, 9);
        // Each fitted q is rounded to 5 decimals before it goes to LIFTB. It is placed at age + 1
        // in the same way as in the LIFTB test.
        for (int k = 1; k <= 18; ++k) FITQ(k <= 2 ? k : 5 * k - 9) = rounded(CF(c, k), 5);
        com::BStr FITLABEL = StringArgument(QString::fromLatin1(components[c - 1]));
        // The fitted values close at 85 and the output is asked to run to 100. That gives ages 0,
        // 1 and 5 to 100, so 2 + 20 = 22 rows.
        std::int32_t NPG = 0, NFIN = 85, NUMOUT = 100, NTYPE = 1, FITNPLT = 2, FITERROR = 0;
        CheckCall(lib->LIFTB(FITLABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &FITNPLT,
                             FITQ.ref(), ARRAY.ref(), &IOPENF, &FITERROR));
        ASSERT_EQ(FITERROR, 0);
        auto l = [&](int age) { return ARRAY(age + 1, 3); };
        for (int row = 1; row <= 22; ++row, ++line) {
            SCOPED_TRACE("component " + std::to_string(c) + " row " + std::to_string(row));
            // r is one more than the row's age. Row 22 gives r = 101, age 100.
            const int r = row <= 2 ? row : 5 * row - 9;
            const QString na = quoted(QStringLiteral("N.A."));
            QStringList want{quoted(QStringLiteral("BESTFT")),
                             quoted(env.path(QStringLiteral("BESTFT.kvl"))),
                             quoted(QStringLiteral("B")),
                             quoted(QStringLiteral("Males")),
                             quoted(QStringLiteral("Orvanta Latin American")),
                             na,
                             na,
                             quoted(QStringLiteral("q(x,n)")),
                             row <= 18 ? quoted(defaultText(QXMX(row))) : na,
                             quoted(QString::fromLatin1(components[c - 1])),
                             numberText(r - 1)};
            want << lifeTableTail([&](int k) { return ARRAY(r, k); }, l, row, 22);
            EXPECT_EQ(csvFields(lines[line]), want);
        }
    }
    // The library object serves the BESTFT call and all three LIFTB calls, so it is released only
    // after the last fit.
    lib.Release();
}

}  // namespace
}  // namespace kalv::app
