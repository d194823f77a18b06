// Batch runs with the real library: the built Kalvlib4.so is registered into a temporary
// registry and created by class id, as the program does. ICM and LIFTB data files run into
// separate and merged CSV files; the values are checked against what the life table must
// reproduce of its own input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <random>
#include <string>

#include "batch/batch_output.h"
#include "batch_test_support.h"
#include "bin_dir.h"
#include "common/numbers.h"
#include "pipe_reading.h"
#include "program/commands.h"
#include "program/folders.h"
#include "report_room.h"
#include "required_fixtures.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::csvFields;
using test::dataSetHeader;
using test::icmDataSet;

// l(x) given as whole survivors goes through q(x,n) and back into a table: within one survivor.
constexpr double kOneSurvivor = 1.0;

using kalv::test::kBin;

struct BatchEndToEnd : ::testing::Test {
    BatchEndToEnd() {
        const std::string registry = env.folder().toStdString() + "/registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        const std::string command = kBin + "/kalv-regsvr " + kBin + "/Kalvlib4.so >/dev/null";
        registered = std::system(command.c_str()) == 0;
    }
    void runSeparate(const QStringList& files) {
        QStringList paths;
        for (const QString& f : files) paths << env.path(f);
        env.dialogs.choose(paths);
        env.answerExtender(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
    }
    void runMerged(const QStringList& files, const QString& output) {
        QStringList paths;
        for (const QString& f : files) paths << env.path(f);
        env.dialogs.choose(paths);
        env.dialogs.choose({env.path(output)});
        runCommand(Command::mnuRunBatchMerge);
    }

    BatchEnvironment env;
    bool registered = false;
};

std::string liftbDataSet(const std::string& title, int type, int sex, int oag,
                         const std::string& data) {
    return dataSetHeader("LIFTB") + "Title=              " + title + "\r\n" +
           "Type of data=       " + std::to_string(type) + "\r\n" +
           "Gender Code=        " + std::to_string(sex) + "\r\n" +
           "Output open age grp=" + std::to_string(oag) + "\r\n" + "Data=               " + data +
           "\r\n";
}

// Male q(x,n) of the groups 0, 1-4, 5-9, ..., 95-99.
const char* const kMaleQ =
    ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438,"
    ".06807,.10457,.15976,.24069,.35375,.50005,.66776,.82665";
// Male m(x,n) of the same groups: -ln(1 - q(x,n)) / n of the probabilities above, to 5 decimals.
const char* const kMaleM =
    ".04604,.00277,.00068,.00073,.00081,.00093,.00112,.00143,.00192,.0027,.00394,.00593,.00908,"
    ".0141,.02209,.03481,.05507,.08731,.13865,.22038,.35049";

QString numberText(double value, int decimals) {
    return QString::fromStdString(NumberText(value, decimals));
}

// The fields of a CSV line as a CSV reader takes them: a field in double quotes runs to its
// closing quote, two double quotes inside standing for one.
QStringList readCsvLine(const QString& line) {
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            fields.back() += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

const QString kIcmHeader = QStringLiteral(
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_q(0,1)\",\"Input_q(1,4)\","
    "\"Input_q(5,5)\",\"l(0)\",\"l(1)\",\"l(2)\",\"l(3)\",\"l(4)\",\"l(5)\",\"q(0,1)\","
    "\"q(1,1)\",\"q(2,1)\",\" q(3,1)\",\" q(4,1)\",\"Parameter_A\",\"Parameter_B\","
    "\"Parameter_C\"");
const QString kIcmError =
    QStringLiteral("Error: Input value(s) outside the range of 0 and 1\ror\rvalues are missing.");

TEST_F(BatchEndToEnd, IcmRowsIntoSeparateFilesEachWithItsHeader) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("a.kvl"),
              icmDataSet("First", ".045,.011,.0034") + icmDataSet("Bad", "1.5,.011,.0034"));
    env.write(QStringLiteral("b.kvl"), icmDataSet("  Second  ", ".05,.02,.005"));
    runSeparate({QStringLiteral("a.kvl"), QStringLiteral("b.kvl")});

    const QStringList a = env.lines(QStringLiteral("a_KVL1.csv"));
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a[0], kIcmHeader);
    const QStringList row = csvFields(a[1]);
    ASSERT_EQ(row.size(), 20);
    EXPECT_EQ(row.mid(0, 6),
              (QStringList{QStringLiteral("\"ICM\""), u'"' + env.path("a.kvl") + u'"',
                           QStringLiteral("\"First\""), QStringLiteral(" .045"),
                           QStringLiteral(" .011"), QStringLiteral(" .0034")}));
    // The fitted table reproduces its input: l(1) = l(0) (1 - q(0,1)), l(5) = l(1) (1 - q(1,4))
    // and q(0,1) itself.
    const double l0 = Val(row[6]);
    EXPECT_GT(l0, 0);
    EXPECT_EQ(row[7], numberText(l0 * (1 - 0.045), 0));
    EXPECT_EQ(row[11], numberText(l0 * (1 - 0.045) * (1 - 0.011), 0));
    EXPECT_EQ(row[12], QStringLiteral(" .045"));
    // A refused data set still writes its row, of zeros, and then the error line.
    const QStringList bad = csvFields(a[2]);
    EXPECT_EQ(bad[3], QStringLiteral(" 1.5"));
    for (int i = 6; i < 20; ++i) EXPECT_EQ(bad[i], QStringLiteral(" 0")) << i;
    EXPECT_EQ(a[3], kIcmError);

    const QStringList b = env.lines(QStringLiteral("b_KVL2.csv"));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0], kIcmHeader);
    EXPECT_TRUE(b[1].startsWith(QStringLiteral("\"ICM\",\"") + env.path("b.kvl") +
                                QStringLiteral("\",\"Second\", .05, .02, .005,")));
    // The library's report lands beside the output files.
    EXPECT_TRUE(env.exists(QStringLiteral("output.res")));
}

TEST_F(BatchEndToEnd, MergedFileHasAHeaderWhereTheApplicationChanges) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("a.kvl"),
              icmDataSet("One", ".045,.011,.0034") + icmDataSet("Two", ".05,.02,.005"));
    env.write(QStringLiteral("b.kvl"), icmDataSet("Three", ".04,.01,.003"));
    env.write(QStringLiteral("c.kvl"), liftbDataSet("Males", 1, 1, 0, kMaleQ));
    // The merged file carries the library's own table file name.
    runMerged({QStringLiteral("a.kvl"), QStringLiteral("b.kvl"), QStringLiteral("c.kvl")},
              QStringLiteral("output.csv"));

    const QStringList lines = env.lines(QStringLiteral("output.csv"));
    ASSERT_EQ(lines.size(), 1 + 3 + 1 + 22);
    EXPECT_EQ(lines[0], kIcmHeader);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"ICM\",\"") + env.path("a.kvl") +
                                    QStringLiteral("\",\"One\",")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("\"ICM\",\"") + env.path("b.kvl") +
                                    QStringLiteral("\",\"Three\",")));
    EXPECT_TRUE(
        lines[4].startsWith(QStringLiteral("\"Procedure\",\"Input_file_name\",\"Label\","
                                           "\"Input_gender\",\"Input_data_type\"")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("\"LIFTB\",\"") + env.path("c.kvl") +
                                    QStringLiteral("\",\"Males\",\"Males\",\"q(x,n)\",\" .045\","
                                                   "\"Same as input data\", 0,")));
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{
                  QStringLiteral("The results have been sent to your selected output file.")});
}

// Rows of a LIFTB CSV file, split into fields.
std::vector<QStringList> liftbRows(const QStringList& lines) {
    std::vector<QStringList> rows;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("\"LIFTB\""))) rows.push_back(csvFields(line));
    }
    return rows;
}

// Group data, q(x,n) or m(x,n), to the open age group asked. The data's own open age group is
// 100: the 21 values of the groups 0 to 95-99 all reach the table, and a 22nd value, which no
// group of such data takes, is not shown as the input of the age 100.
TEST_F(BatchEndToEnd, LiftbTableOfGroupDataToTheOpenAgeGroupAsked) {
    ASSERT_TRUE(registered);
    struct Case {
        int oag;
        int rows;
        const char* oagText;
        int type = 1;
        std::string data = kMaleQ;
    };
    const Case cases[] = {{0, 22, "Same as input data"},
                          {-1, 22, ""},
                          {85, 19, " 85+"},
                          {75, 17, " 75+"},
                          {65, 15, " 65+"},
                          {0, 22, "Same as input data", 1, std::string(kMaleQ) + ",.9"},
                          {0, 22, "Same as input data", 2, std::string(kMaleM) + ",.9"}};
    std::string data;
    for (const Case& c : cases) data += liftbDataSet("M", c.type, 1, c.oag, c.data);
    env.write(QStringLiteral("q.kvl"), data);
    runSeparate({QStringLiteral("q.kvl")});

    const QStringList lines = env.lines(QStringLiteral("q_KVL1.csv"));
    const std::vector<QStringList> rows = liftbRows(lines);
    ASSERT_EQ(lines.size(), 1 + 22 + 22 + 19 + 17 + 15 + 22 + 22);
    std::size_t at = 0;
    for (const Case& c : cases) {
        // The column that holds the kind of value given: m(x,n) or q(x,n).
        const int given = c.type == 2 ? 8 : 9;
        for (int j = 1; j <= c.rows; ++j, ++at) {
            const QStringList& f = rows[at];
            ASSERT_EQ(f.size(), 19) << c.oag << " row " << j;
            EXPECT_EQ(f[4], u'"' + globals().DataTypeNames[std::size_t(c.type)] + u'"');
            EXPECT_EQ(f[6], u'"' + QString::fromUtf8(c.oagText) + u'"');
            const int age = j == 1 ? 0 : (j == 2 ? 1 : 5 * j - 10);
            EXPECT_EQ(f[7], Str(age));
            // The closed groups keep the values given.
            if (j < c.rows) {
                EXPECT_EQ(f[given], f[5].mid(1, f[5].size() - 2)) << c.oag << " " << age;
            }
            // The data hold no value for the age 100 itself.
            if (age == 100) {
                EXPECT_EQ(f[5], QStringLiteral("\" 0\"")) << c.type;
            }
            EXPECT_EQ(f[13].isEmpty(), j == c.rows);
            if (j > 6) {
                EXPECT_EQ(f[17] + u',' + f[18], QStringLiteral("\"\",")) << j;
            }
        }
        const QStringList& first = rows[at - std::size_t(c.rows)];
        const QStringList& fifth = rows[at - std::size_t(c.rows) + 4];
        const QStringList& sixth = rows[at - std::size_t(c.rows) + 5];
        EXPECT_EQ(first[17], QStringLiteral("\"q(0,5)=\""));
        EXPECT_EQ(fifth[18] == QStringLiteral("N.A."), c.rows < 16) << c.oag;
        EXPECT_EQ(sixth[18] == QStringLiteral("N.A."), c.rows < 18) << c.oag;
    }
}

// Survivors to the last age given, whose value stands for the open age group: to 85, and to
// 100, the most the data take (22 values). The table's q(x,n) of the closed groups are the
// male probabilities the survivors were computed from.
TEST_F(BatchEndToEnd, LiftbSurvivorsBecomeProbabilitiesAndComeBackInTheTable) {
    ASSERT_TRUE(registered);
    const QStringList q = QString::fromUtf8(kMaleQ).split(u',');
    for (const int last : {85, 100}) {
        SCOPED_TRACE("survivors to age " + std::to_string(last));
        const int values = last / 5 + 2;  // ages 0, 1, 5, ..., last
        std::string data = "100000";
        double l = 100000;
        std::vector<double> survivors = {l};
        for (int i = 0; i + 1 < values; ++i) {
            l *= 1 - Val(q[i]);
            survivors.push_back(l);
            data += "," + std::to_string(l);
        }
        env.write(QStringLiteral("l.kvl"), liftbDataSet("Survivors", 3, 1, 0, data));
        runSeparate({QStringLiteral("l.kvl")});

        const std::vector<QStringList> rows = liftbRows(env.lines(QStringLiteral("l_KVL1.csv")));
        ASSERT_EQ(rows.size(), std::size_t(values));
        for (std::size_t j = 0; j < rows.size(); ++j) {
            EXPECT_EQ(rows[j][4], QStringLiteral("\"l(x)\""));
            EXPECT_EQ(rows[j][5], u'"' + numberText(survivors[j], 0) + u'"') << j;
            EXPECT_EQ(rows[j][7], Str(j == 0 ? 0 : j == 1 ? 1 : 5 * int(j) - 5)) << j;
            // l(x) of the table within one of the value given.
            EXPECT_NEAR(Val(rows[j][10]), survivors[j], kOneSurvivor) << j;
            if (j + 1 < rows.size()) {
                EXPECT_EQ(rows[j][9], Str(Val(q[qsizetype(j)]))) << j;
            }
        }
        EXPECT_EQ(rows.back()[9], QStringLiteral(" 1"));
    }
}

const QString kLiftbHeaderStart = QStringLiteral(
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\",\"Input_data_type\"");

TEST_F(BatchEndToEnd, LiftbErrorsWriteTheirLineAfterTheHeaderOfTheirRun) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("e.kvl"),
              liftbDataSet("Bad q", 1, 1, 0, "1.5" + std::string(kMaleQ).substr(4)) +
                  liftbDataSet("Bad l", 3, 1, 0, "100000,0,90000,80000") +
                  liftbDataSet("No sex", 1, 0, 0, kMaleQ) + liftbDataSet("Good", 1, 1, 85, kMaleQ));
    runSeparate({QStringLiteral("e.kvl")});

    const QStringList lines = env.lines(QStringLiteral("e_KVL1.csv"));
    ASSERT_EQ(lines.size(), 1 + 3 + 19);
    // The first line of the run is an error line: the column names still come first, once.
    EXPECT_TRUE(lines[0].startsWith(kLiftbHeaderStart)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Error: Input value(s) outside the range of 0 and "
                                       "1\ror\rvalues are missing."));
    // The error text holds a comma: in double quotes, so the row reads as four fields.
    EXPECT_EQ(lines[2],
              QStringLiteral("\"LIFTB\",\"") + env.path("e.kvl") +
                  QStringLiteral("\",\"Bad l\",\"Error: Check that input l(x) values are withing "
                                 "the range of 0 and 100000, all values are decreasing and that "
                                 "no values are missing.\""));
    EXPECT_EQ(readCsvLine(lines[2]).size(), 4);
    EXPECT_EQ(lines[3], QStringLiteral("Error: Missing or invalid gender selection was entered"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("\"LIFTB\",")));
    EXPECT_EQ(lines.filter(kLiftbHeaderStart).size(), 1);
}

// A first data set that stops its file before writing anything leaves the header due: the
// next data set of the run, in the next file, writes it before its rows. A notice about a file
// that is no data file is no row of the run and goes without it.
TEST_F(BatchEndToEnd, AFailedFirstDataSetLeavesTheHeaderToTheNextRowOfItsRun) {
    ASSERT_TRUE(registered);
    const std::string good = liftbDataSet("Good", 1, 1, 85, kMaleQ);
    env.write(QStringLiteral("cut.kvl"), good.substr(0, good.rfind("Data=")));
    env.write(QStringLiteral("good.kvl"), good);
    env.write(QStringLiteral("none.kvl"), "no data\r\n");
    runMerged({QStringLiteral("cut.kvl"), QStringLiteral("good.kvl"), QStringLiteral("none.kvl")},
              QStringLiteral("m.csv"));

    const QStringList lines = env.lines(QStringLiteral("m.csv"));
    ASSERT_EQ(lines.size(), 1 + 19 + 5);
    EXPECT_TRUE(lines[0].startsWith(kLiftbHeaderStart)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"LIFTB\",\"") + env.path("good.kvl")));
    EXPECT_TRUE(lines[21].startsWith(QStringLiteral("Data found in file ")));
    ASSERT_EQ(env.boxes.prompts().size(), 2u);
    EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 62")));
}

TEST_F(BatchEndToEnd, ABlankLineAfterTheLastDataSetIsReportedAsNonStandard) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("d.kvl"), icmDataSet("One", ".045,.011,.0034") + "\r\n");
    runSeparate({QStringLiteral("d.kvl")});
    const QStringList lines = env.lines(QStringLiteral("d_KVL1.csv"));
    ASSERT_EQ(lines.size(), 2 + 5);
    EXPECT_EQ(lines[3], QStringLiteral("Data found in file ") + env.path("d.kvl") +
                            QStringLiteral(" which did not follow KALVENO 4 input standard."));
}

TEST_F(BatchEndToEnd, ADataSetCutShortStopsTheFileThroughTheHandler) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("d.kvl"),
              icmDataSet("One", ".045,.011,.0034") + dataSetHeader("ICM") + "Title= cut\r\n");
    env.write(QStringLiteral("e.kvl"), icmDataSet("Next", ".045,.011,.0034"));
    runMerged({QStringLiteral("d.kvl"), QStringLiteral("e.kvl")}, QStringLiteral("out.csv"));
    const QStringList lines = env.lines(QStringLiteral("out.csv"));
    // The rows before the error stay and the next file goes on under the same header.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\"Next\"")));
    ASSERT_EQ(env.boxes.prompts().size(), 2u);
    EXPECT_EQ(env.boxes.prompts()[0],
              QStringLiteral("Error handler was activated by batch processing subroutine while "
                             "reading file ") +
                  env.path("d.kvl") +
                  QStringLiteral("\nerror number is 62 and error message is:\nInput past end of "
                                 "file"));
}

// A data set of the given application: the header lines, then one line per key value (the
// key texts play no part in reading).
std::string endToEndDataSet(const std::string& application,
                            const std::vector<std::string>& values) {
    std::string text = dataSetHeader(application);
    for (const std::string& v : values) text += "Key=                " + v + "\r\n";
    return text;
}

// Field `field` (from 0) of line `line` (the header is line 0) as it must read.
struct FieldAt {
    int line, field;
    const char* text;
};

// Each application with the data its procedure takes; where a data set can hold more than the
// rows show at a glance (every age group, every optional line), the last value given is looked
// for in its field and the place past it must hold none.
TEST_F(BatchEndToEnd, EveryLibraryApplicationWritesItsHeaderAndRows) {
    ASSERT_TRUE(registered);
    const std::string q18 =
        ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438,"
        ".06807,.10457,.15976,.24069,.35375";
    // The first eighteen male m(x,n), groups 0 to 80-84.
    const std::string m18 = std::string(kMaleM).substr(0, std::string(kMaleM).find(",.13865"));
    struct Case {
        const char* application;
        std::string data;
        int lines;  // header included
        const char* headerStart;
        std::vector<FieldAt> fields = {};
    };
    const Case cases[] = {
        // Eighteen values, as many as the library takes: the first three are the row's inputs.
        {"ICM",
         endToEndDataSet("ICM", {"I", q18}),
         1 + 1,
         "\"Procedure\",\"Input_file_name\"",
         {{1, 5, " .0034"}}},
        // A user-defined pattern of eighteen values beside eighteen m(x,n): both reach the rows
        // of the groups to 80-84, the data type line its field, and the rows from age 85 on
        // hold neither.
        {"BESTFT",
         endToEndDataSet("BESTFT", {"B", "1", m18, "0", "Own pattern", q18, "1"}),
         1 + 66,
         "\"Procedure\",\"Input_file_name\"",
         {{1, 5, "\"Own pattern\""},
          {1, 7, "\"m(x,n)\""},
          {18, 6, "\" .35375\""},
          {18, 8, "\"0.08731\""},
          {19, 6, "\"N.A.\""},
          {19, 8, "\"N.A.\""},
          {19, 10, " 85"}}},
        // A user-defined pattern of eighteen values: the row of the group 80-84 shows the last,
        // the row of age 85 none; q(0,1) matched over an interval of one year.
        {"MATCH",
         endToEndDataSet("MATCH",
                         {"M", "1", "0", "Own pattern", q18, ".05", "2", "0", "0", "0", "1"}),
         1 + 19,
         "\"Procedure\",\"Input_file_name\"",
         {{1, 8, " 1"},
          {1, 11, "\"Own pattern\""},
          {18, 12, " .35375"},
          {19, 12, ""},
          {19, 14, " 85"}}},
        {"UNABR", endToEndDataSet("UNABR", {"U", q18}), 1 + 101,
         "\"Procedure\",\"Input_file_name\",\"Label\",\"Age_group\""},
        {"BESTFT", endToEndDataSet("BESTFT", {"B", "1", q18, "1", "", "", "0"}), 1 + 66,
         "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\",\"Model_life_table\""},
        {"MATCH", endToEndDataSet("MATCH", {"M", "1", "1", "", "", "60", "4", "0", "70", "5", "0"}),
         1 + 3 * 19,
         "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\",\"Input_regional_pattern\""},
        {"FERTCB",
         endToEndDataSet("FERTCB", {"F", "6", "1990", ".2,1.2,2.5,3.6,4.5,5.1,5.4", "3", "1995",
                                    ".25,1.3,2.6,3.7,4.6,5.2,5.5"}),
         1 + 2, "\"Procedure\",\"Input_file_name\",\"Label\",\"Enumeration\""},
        {"CEBCS",
         endToEndDataSet("CEBCS", {"C", "6", "1990", "27", "2", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                                   ".55,1.7,2.8,3.8,4.5,4.9,5.1"}),
         1 + 28, "\"Procedure\",\"Input_file_name\",\"Label\",\"Month\",\"Year\",\"Tabulation\""},
    };
    for (const Case& c : cases) {
        // A file of its own for each case, so that no output of an earlier case is in the way.
        const QString stem = QString::fromUtf8(c.application) + QString::number(&c - cases);
        env.write(stem + QStringLiteral(".kvl"), c.data);
        env.boxes.shown.clear();
        runSeparate({stem + QStringLiteral(".kvl")});
        const QStringList lines = env.lines(stem + QStringLiteral("_KVL1.csv"));
        EXPECT_EQ(lines.size(), c.lines) << c.application << "\n"
                                         << lines.join(u'\n').left(2000).toStdString();
        ASSERT_FALSE(lines.isEmpty()) << c.application;
        EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(c.headerStart))) << c.application;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(u'"' + QString::fromUtf8(c.application) + u'"'))
                << c.application << " line " << i << ": " << lines[i].toStdString();
        }
        EXPECT_EQ(env.boxes.prompts().size(), 1u) << c.application;
        for (const FieldAt& f : c.fields) {
            EXPECT_EQ(csvFields(lines.value(f.line)).value(f.field), QString::fromUtf8(f.text))
                << c.application << " line " << f.line << " field " << f.field;
        }
    }
}

TEST_F(BatchEndToEnd, MergedOutputNamedLikeTheLibrarysTableFileKeepsTheBatchRows) {
    ASSERT_TRUE(registered);
    // MATCH writes the library's table file "output.csv" into the output's folder.
    env.write(QStringLiteral("m.kvl"),
              endToEndDataSet("MATCH", {"M", "1", "1", "", "", "60", "4", "0", "0", "0", "0"}) +
                  icmDataSet("After", ".045,.011,.0034"));
    runMerged({QStringLiteral("m.kvl")}, QStringLiteral("output.csv"));
    const QStringList lines = env.lines(QStringLiteral("output.csv"));
    ASSERT_EQ(lines.size(), 1 + 19 + 2);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("\"Procedure\",\"Input_file_name\",\"Label\",\"Input_"
                                           "gender\",\"Input_regional_pattern\"")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"MATCH\",")));
    // A single table: the last value and the increment read "Single table".
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",Single table,Single table,\"n.a.\",n.a.,")));
    EXPECT_EQ(lines[20], kIcmHeader);
}

// Merged batches killed at random moments leave their folders for the library's report files;
// the next batch removes them all.
TEST_F(BatchEndToEnd, BatchesKilledAtRandomMomentsLeaveNoFolderAfterTheNextBatch) {
    ASSERT_TRUE(registered);
    std::string sets;
    for (int i = 0; i < 300; ++i) sets += icmDataSet("Set " + std::to_string(i), ".045,.011,.0034");
    env.write(QStringLiteral("a.kvl"), sets);
    const test::TempDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    const auto folders = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path()))
            count += entry.path().filename().string().starts_with("kalveno-");
        return count;
    };
    std::mt19937 random(43);
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(20);
            for (;;) runMerged({QStringLiteral("a.kvl")}, QStringLiteral("merged.csv"));
        }
        ::usleep(useconds_t(random() % 40000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    RecordProperty("folders the killed batches left", folders());
    runMerged({QStringLiteral("a.kvl")}, QStringLiteral("merged.csv"));
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_EQ(env.lines(QStringLiteral("merged.csv")).size(), 301);
    EXPECT_EQ(folders(), 0);
}

// A data set of each batch application that computes with the model tables, and the lines
// (header included) of its output.
struct ModelTableDataSet {
    const char* application;
    std::string data;
    int lines;
};

std::vector<ModelTableDataSet> modelTableDataSets() {
    const std::string q18 =
        ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438,"
        ".06807,.10457,.15976,.24069,.35375";
    return {
        {"QFIVE",
         endToEndDataSet("QFIVE",
                         {"Q", "6", "1990", "1", "27", "1.05", "5", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                          ".55,1.7,2.8,3.8,4.5,4.9,5.1", ""}),
         1 + 28},
        {"BESTFT", endToEndDataSet("BESTFT", {"B", "1", q18, "10", "", "", "0"}), 1 + 66},
        {"MATCH", endToEndDataSet("MATCH", {"M", "2", "12", "", "", "60", "4", "0", "0", "0", "0"}),
         1 + 22},
    };
}

TEST_F(BatchEndToEnd, NewFamiliesAndQfiveThroughTheModelCalculationComponent) {
    ASSERT_TRUE(registered);
    const std::string command = kBin + "/kalv-regsvr " + kBin + "/KalvModelCalc.so >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string data = std::string(KALV_SOURCE_DIR) + "/data/";
    for (const char* file : {"MLTQMA.csv", "qtables.txt"}) {
        test::writeFile(env.path(QString::fromUtf8(file)).toStdString(),
                        test::readFile(data + file));
    }
    for (const ModelTableDataSet& c : modelTableDataSets()) {
        const QString name = QString::fromUtf8(c.application) + QStringLiteral(".kvl");
        env.write(name, c.data);
        env.boxes.shown.clear();
        runSeparate({name});
        const QStringList lines = env.lines(QString::fromUtf8(c.application) + "_KVL1.csv");
        EXPECT_EQ(lines.size(), c.lines) << c.application << "\n"
                                         << lines.join(u'\n').left(3000).toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(u'"' + QString::fromUtf8(c.application) + u'"'))
                << c.application << " line " << i << ": " << lines[i].toStdString();
        }
        EXPECT_EQ(env.boxes.prompts().size(), 1u) << c.application;
    }
}

// The program folder's tables, which everyone may write, are refused with what to do, and no
// row is computed with the shipped tables in their place.
TEST_F(BatchEndToEnd, ARefusedTableFileStopsTheDataSetSayingWhatToDo) {
    ASSERT_TRUE(registered);
    const std::string command = kBin + "/kalv-regsvr " + kBin + "/KalvModelCalc.so >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string data = std::string(KALV_SOURCE_DIR) + "/data/";
    const test::TempDir shipped;
    ::chmod(shipped.path().c_str(), 0755);
    for (const char* file : {"MLTQMA.csv", "qtables.txt"}) {
        const std::string tables = env.path(QString::fromUtf8(file)).toStdString();
        test::writeFile(tables, test::readFile(data + file));
        ASSERT_EQ(::chmod(tables.c_str(), 0666), 0);
        test::writeFile(shipped.file(file), test::readFile(data + file));
    }
    ShippedFolder() = QString::fromStdString(shipped.path().string());
    for (const ModelTableDataSet& c : modelTableDataSets()) {
        SCOPED_TRACE(c.application);
        const QString name = QString::fromUtf8(c.application) + QStringLiteral(".kvl");
        env.write(name, c.data);
        env.boxes.shown.clear();
        runSeparate({name});
        const QStringList lines = env.lines(QString::fromUtf8(c.application) + "_KVL1.csv");
        EXPECT_LE(lines.size(), 1) << lines.join(u'\n').left(3000).toStdString();
        const std::vector<QString> prompts = env.boxes.prompts();
        ASSERT_FALSE(prompts.empty());
        const std::string tables =
            env.path(QString::fromUtf8(std::string(c.application) == "QFIVE" ? "qtables.txt"
                                                                             : "MLTQMA.csv"))
                .toStdString();
        for (const std::string& words :
             {'"' + tables + "\" is a file that other users than its owner may write",
              "(chmod go-w '" + tables + "')"})
            EXPECT_TRUE(prompts.front().toStdString().find(words) != std::string::npos)
                << prompts.front().toStdString();
    }
    ShippedFolder().clear();
}

TEST_F(BatchEndToEnd, QfiveWithADamagedTableFileSaysSoAndWritesItsRows) {
    ASSERT_TRUE(registered);
    const std::string command = kBin + "/kalv-regsvr " + kBin + "/KalvModelCalc.so >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The second level of the first family block falls below the first in e(0).
    std::string tables = test::readFile(std::string(KALV_SOURCE_DIR) + "/data/qtables.txt");
    const std::string::size_type at = tables.find("\n      2  21 ");
    ASSERT_NE(at, std::string::npos);
    tables.replace(at, 14, "\n      2  19 ");
    test::writeFile(env.path(QStringLiteral("qtables.txt")).toStdString(), tables);
    env.write(QStringLiteral("QFIVE.kvl"),
              endToEndDataSet(
                  "QFIVE", {"Q", "6", "1990", "1", "27", "1.05", "5", ".6,1.9,3.2,4.4,5.3,5.9,6.3",
                            ".55,1.7,2.8,3.8,4.5,4.9,5.1", ""}));
    env.boxes.shown.clear();
    runSeparate({QStringLiteral("QFIVE.kvl")});

    const std::vector<QString> prompts = env.boxes.prompts();
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.front().contains(QStringLiteral("\"qtables.txt\" cannot be used")))
        << prompts.front().toStdString();
    const QStringList lines = env.lines(QStringLiteral("QFIVE_KVL1.csv"));
    ASSERT_EQ(lines.size(), 1 + 28);
    // Every row is written, and in each the damaged family's value reads "Out of range".
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].contains(QStringLiteral("\"Out of range\""))) << i;
    }
}

TEST_F(BatchEndToEnd, UnabrAndBestftEdgesOfTheirDataSets) {
    ASSERT_TRUE(registered);
    const std::string q13 =
        ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438";
    const std::string q16 = q13 + ",.06807,.10457,.15976";
    // A version 4.2 BESTFT data set has no data-type line: the ICM data set follows at once.
    std::string bestft42 = endToEndDataSet("BESTFT", {"B", "2", q16.substr(0, 4), "1", "", ""});
    bestft42.replace(bestft42.find("KALVENO 4.3"), 11, "KALVENO 4.2");
    env.write(QStringLiteral("u.kvl"), endToEndDataSet("UNABR", {"Short", q13 + ",0,0,0,0,0"}) +
                                           endToEndDataSet("UNABR", {"Long", q16}) + bestft42 +
                                           icmDataSet("After", ".045,.011,.0034"));
    runSeparate({QStringLiteral("u.kvl")});

    const QStringList lines = env.lines(QStringLiteral("u_KVL1.csv"));
    // The refused data set wrote nothing: its header goes before the next one's rows.
    ASSERT_EQ(lines.size(), 1 + 101 + 1 + 22 + 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"Procedure\",\"Input_file_name\"")));
    EXPECT_EQ(env.boxes.prompts()[0],
              QStringLiteral("User defined model must have valid entries for all ages groups up "
                             "to a minimum of 60-65."));
    const QStringList row16 = csvFields(lines[16]);
    const QStringList row17 = csvFields(lines[17]);
    EXPECT_EQ(row16[3], QStringLiteral("\" 70 -  75\""));
    EXPECT_EQ(row17[3], QStringLiteral("\"\""));
    EXPECT_EQ(row17[7], QStringLiteral("\"\""));
    EXPECT_EQ(csvFields(lines[8])[8].size() > 2, true);         // parameter 8
    EXPECT_EQ(csvFields(lines[9])[8], QStringLiteral("\"\""));  // no parameter 9
    EXPECT_EQ(csvFields(lines[101])[9], QStringLiteral("\" 100\""));

    // One non-zero value: one component of 22 rows, "N.A." after age 80.
    EXPECT_TRUE(lines[102].startsWith(QStringLiteral("\"Procedure\",\"Input_file_name\"")));
    const QStringList last = csvFields(lines[124]);
    EXPECT_EQ(last[0], QStringLiteral("\"BESTFT\""));
    EXPECT_EQ(last[3], QStringLiteral("\"Females\""));
    EXPECT_EQ(last[8], QStringLiteral("\"N.A.\""));
    EXPECT_EQ(last[9], QStringLiteral("\"One component fit\""));
    EXPECT_EQ(last[10], QStringLiteral(" 100"));
    EXPECT_EQ(csvFields(lines[103])[8], QStringLiteral("\"0.045\""));
    EXPECT_EQ(csvFields(lines[104])[8], QStringLiteral("\"0\""));
    EXPECT_EQ(lines[125], kIcmHeader);
}

TEST_F(BatchEndToEnd, LibraryReportLandsInTheOutputFolderAndTheCurrentFolderStays) {
    ASSERT_TRUE(registered);
    std::filesystem::create_directory(env.path("out").toStdString());
    env.write(QStringLiteral("a.kvl"), icmDataSet("One", ".045,.011,.0034"));
    const QString before = QDir::currentPath();
    runMerged({QStringLiteral("a.kvl")}, QStringLiteral("out/result.csv"));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(env.exists(QStringLiteral("out/output.res")));
    EXPECT_FALSE(env.exists(QStringLiteral("output.res")));
    EXPECT_EQ(env.lines(QStringLiteral("out/result.csv")).size(), 2);
    EXPECT_EQ(globals().DataFolder, env.path("out/"));
}

// A merged run's output whose name stands for a descriptor the program holds open takes the CSV
// into that descriptor, as a shell's redirection does: after what a file opened for appending
// held, or into a pipe, whole. The run says the results were sent, and the library's reports go
// beside the data files, since a folder of descriptors takes no file.
TEST_F(BatchEndToEnd, AMergedOutputNamedForADescriptorGoesIntoIt) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("a.kvl"), icmDataSet("One", ".045,.011,.0034"));
    runMerged({QStringLiteral("a.kvl")}, QStringLiteral("file.csv"));
    const std::string csv = env.read(QStringLiteral("file.csv"));
    ASSERT_EQ(env.lines(QStringLiteral("file.csv")).size(), 2);
    const std::string earlier = "earlier lines of the log\n";
    enum class Into { AppendedFile, Pipe, StandardOutput };
    const struct {
        const char* what;
        std::string folder;  // the name without the descriptor's number
        Into into;
    } cases[] = {
        {"/dev/fd/N appending to a file", "/dev/fd/", Into::AppendedFile},
        {"/proc/self/fd/N appending to a file", "/proc/self/fd/", Into::AppendedFile},
        {"/proc/PID/fd/N appending to a file", "/proc/" + std::to_string(::getpid()) + "/fd/",
         Into::AppendedFile},
        {"/dev/fd/N a pipe", "/dev/fd/", Into::Pipe},
        {"/dev/stdout a pipe", "", Into::StandardOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(env.path("output.res").toStdString());
        env.write(QStringLiteral("log.txt"), earlier);
        const std::size_t promptsBefore = env.boxes.prompts().size();
        // Opened as the program's starter opens what it gives: not closed on starting another.
        int pipeEnds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int appending =
            ::open(env.path("log.txt").toStdString().c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(appending, 0);
        std::future<std::string> piped =
            std::async(std::launch::async, kalv::test::readWhileWritten, pipeEnds[0], 90);
        const int given = c.into == Into::AppendedFile ? appending : pipeEnds[1];
        std::string name = c.folder + std::to_string(given);
        int standardOutput = -1;
        if (c.into == Into::StandardOutput) {
            std::fflush(stdout);
            standardOutput = ::dup(1);
            ::dup2(pipeEnds[1], 1);
            name = "/dev/stdout";
        }
        env.dialogs.choose({env.path("a.kvl")});
        env.dialogs.choose({QString::fromStdString(name)});
        runCommand(Command::mnuRunBatchMerge);
        if (standardOutput >= 0) {
            std::fflush(stdout);
            ::dup2(standardOutput, 1);
            ::close(standardOutput);
        }
        ::close(appending);
        ::close(pipeEnds[1]);
        const std::string intoPipe = piped.get();
        ::close(pipeEnds[0]);

        const std::vector<QString> prompts = env.boxes.prompts();
        EXPECT_EQ(std::vector<QString>(prompts.begin() + long(promptsBefore), prompts.end()),
                  std::vector<QString>{
                      QStringLiteral("The results have been sent to your selected output file.")});
        if (c.into == Into::AppendedFile) {
            EXPECT_EQ(env.read(QStringLiteral("log.txt")), earlier + csv);
        } else {
            EXPECT_EQ(env.read(QStringLiteral("log.txt")), earlier);
            EXPECT_EQ(intoPipe, csv);
        }
        EXPECT_TRUE(env.exists(QStringLiteral("output.res")));
        EXPECT_EQ(globals().DataFolder, env.path(QString()));
    }
}

// With no room for the library's report files in the temporary folder, the CSV is written
// whole, no empty or cut report file is put beside it, and the run ends with one message that
// names the report file and the system's reason instead of saying that the results were sent.
// The room is taken in a child process, which tells by its exit status what it saw. An ICM
// report is shorter than the file-size limit that stands in for a small drive where none can be
// made, so the room must be a small drive's.
TEST_F(BatchEndToEnd, AReportThatCouldNotBeWrittenIsSaidAndNotPutBesideTheCsv) {
    KALV_REQUIRE_ROOT("only root can make a small drive");
    ASSERT_TRUE(registered);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    env.write(QStringLiteral("a.kvl"), icmDataSet("One", ".045,.011,.0034"));
    const std::string scratch = env.path("small-drive").toStdString();
    EXPECT_EXIT(
        {
            const QString reason = QString::fromLatin1(test::LeaveNoRoomForReports(scratch));
            runMerged({QStringLiteral("a.kvl")}, QStringLiteral("result.csv"));
            const std::vector<QString> prompts = env.boxes.prompts();
            const QString message = prompts.empty() ? QString() : prompts.front();
            const QRegularExpression expected(
                QStringLiteral("^The file .*/output.res could not be written: %1. The batch run "
                               "was stopped.$")
                    .arg(reason));
            const bool seen = prompts.size() == 1 && expected.match(message).hasMatch() &&
                              env.lines(QStringLiteral("result.csv")).size() == 2 &&
                              !env.exists(QStringLiteral("output.res")) &&
                              !env.exists(QStringLiteral("output.csv"));
            std::fprintf(stderr, "%zu message(s): %s\n", prompts.size(), qPrintable(message));
            std::_Exit(seen ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BatchEndToEnd, TextFieldsHoldingCommasAndQuotesReadBackWhole) {
    ASSERT_TRUE(registered);
    const QString name = QStringLiteral("a, \"b\".kvl");
    const QString label = QStringLiteral("He said \"no\", twice");
    env.write(name, icmDataSet(label.toStdString(), ".045,.011,.0034") +
                        liftbDataSet(label.toStdString(), 3, 1, 0, "100000,0,90000,80000") +
                        dataSetHeader("CENCT"));
    runSeparate({name});

    const QStringList lines = env.lines(QStringLiteral("a, \"b\"_KVL1.csv"));
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 1 + 5);
    const QStringList icm = readCsvLine(lines[1]);
    ASSERT_EQ(icm.size(), 20);
    EXPECT_EQ(icm.mid(0, 4),
              (QStringList{QStringLiteral("ICM"), env.path(name), label, QStringLiteral(" .045")}));
    const QStringList refused = readCsvLine(lines[3]);
    ASSERT_EQ(refused.size(), 4);
    EXPECT_EQ(refused[2], label);
    EXPECT_TRUE(refused[3].endsWith(QStringLiteral("no values are missing.")));
    // A message line holding the path is one field.
    EXPECT_EQ(readCsvLine(lines[5]),
              QStringList{QStringLiteral("The data for application CENCT was found in file ") +
                          env.path(name) + u'.'});
}

// The library's report files of a batch run go into the output's folder only in place of a
// file of that name that a batch run put there; a file of the user's own is kept and named.
TEST_F(BatchEndToEnd, ReportFilesNeverReplaceTheUsersOwnFiles) {
    ASSERT_TRUE(registered);
    // MATCH writes both of the library's files, "output.res" and "output.csv".
    const std::string match =
        endToEndDataSet("MATCH", {"M", "1", "1", "", "", "60", "4", "0", "0", "0", "0"});
    env.write(QStringLiteral("m.kvl"), match);
    env.write(QStringLiteral("output.res"), "my notes\n");
    env.write(QStringLiteral("output.csv"), "my,table\n");
    runSeparate({QStringLiteral("m.kvl")});
    EXPECT_EQ(env.read(QStringLiteral("output.res")), "my notes\n");
    EXPECT_EQ(env.read(QStringLiteral("output.csv")), "my,table\n");
    EXPECT_EQ(env.lines(QStringLiteral("m_KVL1.csv")).size(), 1 + 19);
    EXPECT_EQ(env.boxes.prompts(),
              (std::vector<QString>{
                  QStringLiteral("These files were kept as they were; the library's report "
                                 "files of the same names from this batch run were not put in "
                                 "their place:\n") +
                      env.path("output.res") + u'\n' + env.path("output.csv"),
                  QStringLiteral("The results have been sent to your selected output file(s).")}));

    // In a folder of its own the reports land, and the next run's reports replace them.
    std::filesystem::create_directory(env.path("run").toStdString());
    env.write(QStringLiteral("run/first.kvl"), icmDataSet("First", ".045,.011,.0034"));
    env.write(QStringLiteral("run/second.kvl"), icmDataSet("Second", ".045,.011,.0034"));
    for (const char* file : {"run/first.kvl", "run/second.kvl"}) {
        env.boxes.shown.clear();
        runMerged({QString::fromUtf8(file)}, QStringLiteral("run/out.csv"));
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{
                      QStringLiteral("The results have been sent to your selected output file.")})
            << file;
    }
    EXPECT_NE(env.read(QStringLiteral("run/output.res")).find("Second"), std::string::npos);
}

TEST_F(BatchEndToEnd, AnOutputThatCannotBeWrittenStopsTheRunNamingTheFileAndTheCause) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("a.kvl"), icmDataSet("One", ".045,.011,.0034"));
    env.write(QStringLiteral("b.kvl"), icmDataSet("Two", ".045,.011,.0034"));
    // Outputs that are links to a device on which every write fails for want of space.
    for (const char* output : {"a_KVL1.csv", "full.csv"}) {
        std::filesystem::create_symlink("/dev/full",
                                        env.path(QString::fromUtf8(output)).toStdString());
    }
    const QString stopped = QStringLiteral(
        " could not be written: No space left on device. The "
        "batch run was stopped.");

    runSeparate({QStringLiteral("a.kvl"), QStringLiteral("b.kvl")});
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("The file ") + env.path("a_KVL1.csv") + stopped});
    EXPECT_FALSE(env.exists(QStringLiteral("b_KVL2.csv")));

    env.boxes.shown.clear();
    runMerged({QStringLiteral("a.kvl"), QStringLiteral("b.kvl")}, QStringLiteral("full.csv"));
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral("The file ") + env.path("full.csv") + stopped});
    // The links stay links.
    for (const char* output : {"a_KVL1.csv", "full.csv"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(env.path(QString::fromUtf8(output)).toStdString()))
            << output;
    }
}

TEST_F(BatchEndToEnd, AMergedOutputKeepsItsHardLinksAndMode) {
    ASSERT_TRUE(registered);
    env.write(QStringLiteral("a.kvl"), icmDataSet("One", ".045,.011,.0034"));
    env.write(QStringLiteral("out.csv"), "old rows\r\n");
    const std::string out = env.path("out.csv").toStdString();
    const std::string other = env.path("other.csv").toStdString();
    std::filesystem::create_hard_link(out, other);
    ::chmod(out.c_str(), 0640);

    runMerged({QStringLiteral("a.kvl")}, QStringLiteral("out.csv"));
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);  // both names still name the one file
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(env.read(QStringLiteral("other.csv")), env.read(QStringLiteral("out.csv")));
    EXPECT_NE(env.read(QStringLiteral("other.csv")).find("One"), std::string::npos);
}

}  // namespace
}  // namespace kalv::app
