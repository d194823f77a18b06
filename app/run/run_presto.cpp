// PRESTO run: intercensal mortality, fertility and age distribution from two enumerations and a
// model life table pattern. The regression of the points at the exact ages 5, 10, ... over nine
// ranges of ages gives the estimates; the run lays out the growth rates, the regression
// variables, the results and estimates of each range, and the observed and adjusted age
// distributions beside the input, and draws the regression points when the method succeeded.
#include <algorithm>
#include <array>
#include <cmath>

#include "applications/presto_layout.h"
#include "common/numbers.h"
#include "run/enumeration_input.h"
#include "run/library_object.h"
#include "run/presto_regression_chart.h"
#include "run/run_command.h"
#include "run/run_dates.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"
#include "run/run_procedures.h"

namespace kalv::app {

namespace {

// What the method returns, as the results are written from it.
struct PrestoResults {
    RealArray R{18}, C{18}, EIRX{18}, SLX{18}, XVAL{18}, YVAL{18};
    RealArray BIGARR{20, 32};
    RealArray BIGPRM{7};
    std::int32_t NUMPRN = 0;
    std::int32_t NAGS = 0;
    std::int32_t NNOAG = 0;
};

void LinesAboveAndBelow(Worksheet& ws, int row1, int col1, int row2, int col2) {
    DrawBorders(ws, row1, col1, row2, col2, 0, 1, 0, 1);
}
void LineBelow(Worksheet& ws, int row, int col1, int col2) {
    DrawBorders(ws, row, col1, row, col2, 0, 0, 0, 1);
}

void SetTexts(Worksheet& ws, std::initializer_list<std::tuple<int, int, const char*>> texts) {
    for (const auto& [row, col, text] : texts) ws.SS.SetText(row, col, QString::fromLatin1(text));
}

// The label of regression range n = 3(i - 1) + j: exact ages 5j to 55 + 5i.
QString RangeLabel(int i, int j) {
    return QString(j == 1 ? 5 : 3, u' ') + Str(5 * j) + QStringLiteral(" -") + Str(55 + 5 * i);
}

// The labels in column c0 of both distribution tables. The adjusted and ratio rows are labelled
// only when there are any: a method that stopped before its ranges leaves the observed row alone.
// One upper age (three ranges) has room for the single word; more have the four-line label.
void WriteDistributionLabels(Worksheet& ws, int c0, int NAGS) {
    ws.SS.SetText(3, c0,
                  QStringLiteral("Observed and adjusted intercensal age distribution and ratios"));
    ws.SS.SetText(8, c0, QStringLiteral("  Observed"));
    if (NAGS >= 1) ws.SS.SetText((3 * NAGS + 1) / 2 + 8, c0, QStringLiteral("  Adjusted"));
    if (NAGS == 1) ws.SS.SetText(13, c0, QStringLiteral("    Ratio"));
    if (NAGS == 2 || NAGS == 3) {
        ws.SS.SetText(4 * NAGS + 8, c0, QStringLiteral("   Ratio of"));
        ws.SS.SetText(4 * NAGS + 9, c0, QStringLiteral(" Observed"));
        ws.SS.SetText(4 * NAGS + 10, c0, QStringLiteral("        to"));
        ws.SS.SetText(4 * NAGS + 11, c0, QStringLiteral("  Adjusted"));
    }
}

// The rows of one distribution table: the observed row 8, an adjusted row and a ratio row for
// each regression range, and the lines below the last adjusted and the last ratio row. Column
// first + g - 1 shows column 9 + offset + g of BIGARR.
void WriteDistributionRows(Worksheet& ws, const RealArray& BIGARR, int ranges, int labelCol,
                           int first, int last, int offset) {
    for (int g = 1; g <= last - first + 1; ++g)
        ws.SS.SetNumber(8, first + g - 1, BIGARR(20, 9 + offset + g));
    int n = 0;
    for (int i = 1; i <= ranges / 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            ++n;
            ws.SS.SetText(8 + n, labelCol, RangeLabel(i, j));
            for (int g = 1; g <= last - first + 1; ++g)
                ws.SS.SetNumber(8 + n, first + g - 1, BIGARR(n, 9 + offset + g));
        }
    }
    LineBelow(ws, 8 + ranges, labelCol - 1, last);
    n = 0;
    for (int i = 1; i <= ranges / 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            ++n;
            ws.SS.SetText(8 + ranges + n, labelCol, RangeLabel(i, j));
            for (int g = 1; g <= last - first + 1; ++g)
                ws.SS.SetNumber(8 + ranges + n, first + g - 1, BIGARR(9 + n, 9 + offset + g));
        }
    }
    LineBelow(ws, 8 + 2 * ranges, labelCol - 1, last);
}

// The probabilities of dying q(15,35) and q(15,45) of range n's adjusted life table: the model's
// survivors bent by the range's slope and intercept through the chosen survivorship to age 5.
// False when the range has no line to bend them by (a method that stopped before it found one
// leaves its rows at zero); the cells then stay empty.
bool AdultMortality(const PrestoResults& out, double PSTAR5, int n, double& q35, double& q45) {
    const double ratio = out.BIGARR(n, 1) / out.BIGARR(n, 2);
    if (!(ratio > 0 && std::isfinite(ratio))) return false;
    const double a = std::log(ratio);
    auto survivors = [&](int k, double& l) {
        const double x = out.SLX(2) / out.SLX(k) - 1;
        if (!(x > 0 && std::isfinite(x))) return false;
        l = PSTAR5 / ((std::exp(std::log(x) + a) + 1) * 100000);
        return l > 0 && std::isfinite(l);
    };
    double l15 = 0, l50 = 0, l60 = 0;
    if (!survivors(4, l15) || !survivors(11, l50) || !survivors(13, l60)) return false;
    q35 = 1 - l50 / l15;
    q45 = 1 - l60 / l15;
    return true;
}

// Everything the method returned, laid out in rows 3 to 35 of columns 4 to 56. NVAL,
// NUMPRN, NAGS and NNOAG are held to the extents of the arrays, so that no value of theirs
// reaches past the tables.
void WriteResults(Worksheet& ws, PrestoResults& out, const RealArray& POP1, const RealArray& POP2,
                  double PSTAR5, std::int32_t NVAL, double interval) {
    const int groups = std::clamp<int>(NVAL, 0, 18);
    const int points = std::clamp<int>(out.NUMPRN, 0, 17);
    const int ranges = 3 * std::clamp<int>(out.NAGS, 0, 3);
    const int fiveYear = std::clamp<int>(out.NNOAG, 0, 18);

    // The result area emptied, its borders taken away.
    ws.SS.SetText(7, 7, 29, 56, QString());
    DrawBorders(ws, 7, 7, 29, 56, 0, 0, 0, 0);

    // The growth rates of the groups the method left out of its points (all groups when it
    // stopped before them) come from the populations, which the run has found positive, over an
    // interval it has found positive.
    LinesAboveAndBelow(ws, 7, 7, 8, 7);
    ws.SS.SetText(7, 7, QStringLiteral("   Growth"));
    ws.SS.SetText(8, 7, QStringLiteral("     Rate"));
    for (int k = std::max(points, 0) + 1; k <= groups; ++k)
        out.R(k) = std::log(Divide(POP2(k), POP1(k))) / interval;
    for (int k = 1; k <= groups; ++k) ws.SS.SetNumber(8 + k, 7, out.R(k));

    // The totals of the population table.
    ws.SS.SetText(28, 4, QStringLiteral("  TOTAL"));
    ws.SS.SetNumber(28, 5, out.BIGPRM(5));
    ws.SS.SetNumber(28, 6, out.BIGPRM(6));
    ws.SS.SetNumber(28, 7, out.BIGPRM(7));

    // The associated values: the survivors to ages 1 and 5, e(0) and e(5).
    LineBelow(ws, 31, 4, 5);
    SetTexts(ws, {{31, 4, "       Associated Values"},
                  {32, 4, "        I(1)="},
                  {33, 4, "        I(5)="},
                  {34, 4, "       e(0)="},
                  {35, 4, "       e(5)="}});
    ws.SS.SetNumber(32, 5, roundHalfEven(out.BIGPRM(1), 0));
    ws.SS.SetNumber(33, 5, roundHalfEven(out.BIGPRM(2), 0));
    ws.SS.SetNumber(34, 5, roundHalfEven(out.BIGPRM(3), 2));
    ws.SS.SetNumber(35, 5, roundHalfEven(out.BIGPRM(4), 2));

    // The variables of the regression, by exact age.
    ws.SS.SetText(
        4, 9,
        QStringLiteral(
            "           Calculation of independent and dependent variables for regression"));
    LinesAboveAndBelow(ws, 5, 9, 8, 14);
    LineBelow(ws, 6, 13, 14);
    SetTexts(ws, {{6, 9, "      Age"},
                  {7, 9, "        X"},
                  {5, 10, "Proportion of"},
                  {6, 10, "  Population"},
                  {7, 10, "   at Exact"},
                  {8, 10, "    Age X"},
                  {5, 11, "   Growth"},
                  {6, 11, "      Rate"},
                  {7, 11, " Adjustment"},
                  {8, 11, "     Factor"},
                  {5, 12, "  Life Table"},
                  {6, 12, "  Survivors"},
                  {7, 12, "   at Exact"},
                  {8, 12, "    Age X"},
                  {6, 13, "      Regression Points"},
                  {7, 13, "Independent"},
                  {8, 13, "   Variable"},
                  {7, 14, " Dependent"},
                  {8, 14, "   Variable"}});
    for (int i = 1; i <= points; ++i) {
        ws.SS.SetNumber(8 + i, 9, 5 * i);
        ws.SS.SetNumber(8 + i, 10, out.C(i + 1));
        ws.SS.SetNumber(8 + i, 11, out.EIRX(i + 1));
        ws.SS.SetNumber(8 + i, 12, out.SLX(i + 1));
        ws.SS.SetNumber(8 + i, 13, out.XVAL(i + 1));
        ws.SS.SetNumber(8 + i, 14, out.YVAL(i + 1));
    }

    // The regression results and the estimates of the demographic parameters, by age range.
    ws.SS.SetText(5, 18, QStringLiteral("     Regression Results"));
    ws.SS.SetText(5, 22, QStringLiteral("Estimates of Demographic Parameters"));
    // The right edge of one range is the left edge of the next; each next range draws it as
    // well, so that it does not take away the line on the right of the range before.
    DrawBorders(ws, 6, 16, 8, 16, 0, 1, 1, 1);
    DrawBorders(ws, 6, 17, 8, 20, 1, 1, 1, 1);
    DrawBorders(ws, 6, 21, 8, 27, 1, 1, 0, 1);
    LineBelow(ws, 7, 24, 25);
    SetTexts(ws, {{7, 16, "Age Range"},
                  {7, 17, "     Slope"},
                  {7, 18, "   Intercept"},
                  {6, 19, "Mean Square"},
                  {7, 19, "    Relative"},
                  {8, 19, "      Error"},
                  {6, 20, "    Number"},
                  {7, 20, "    of Sign"},
                  {8, 20, "  Changes"},
                  {7, 21, "     Births"},
                  {6, 22, "     Crude"},
                  {7, 22, "      Birth"},
                  {8, 22, "      Rate"},
                  {6, 23, "     Crude"},
                  {7, 23, "     Death"},
                  {8, 23, "      Rate"},
                  {7, 24, "        Life Expectancy"},
                  {8, 24, "      Birth"},
                  {8, 25, "     Age 5"},
                  {7, 26, "     q(15,35)"},
                  {7, 27, "     q(15,45)"}});
    int n = 0;
    for (int i = 1; i <= ranges / 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            ++n;
            ws.SS.SetText(8 + n, 16, RangeLabel(i, j));
            for (int c = 1; c <= 9; ++c) ws.SS.SetNumber(8 + n, 16 + c, out.BIGARR(n, c));
            double q35 = 0, q45 = 0;
            if (AdultMortality(out, PSTAR5, n, q35, q45)) {
                ws.SS.SetNumber(8 + n, 26, q35);
                ws.SS.SetNumber(8 + n, 27, q45);
            }
        }
    }

    // The distributions by broad age groups.
    const CellRange& broad = presto::kBroadDistribution;
    WriteDistributionLabels(ws, broad.Col1, ranges / 3);
    SetTexts(ws, {{6, 30, " Regression"},
                  {6, 33, "Age Groups"},
                  {7, 30, "     Points"},
                  {7, 31, "       0-5"},
                  {7, 32, "      5-15"},
                  {7, 33, "     15-50"},
                  {7, 34, "     50-65"},
                  {7, 35, "       65+"}});
    LinesAboveAndBelow(ws, 8, broad.Col1, 8, broad.Col2);
    WriteDistributionRows(ws, out.BIGARR, ranges, broad.Col1 + 1, broad.Col1 + 2, broad.Col2, 0);

    // The distributions by five-year age groups; the last group is the open one. A method that
    // stopped before its distributions has no groups, and the heading of the labels stays.
    WriteDistributionLabels(ws, 37, ranges / 3);
    SetTexts(ws, {{6, 38, " Regression"}, {6, 41, "Age Groups"}, {7, 38, "     Points"}});
    for (int g = 1; g <= fiveYear; ++g) {
        ws.SS.SetText(7, 38 + g,
                      QStringLiteral("    ") + Str(5 * g - 5) + QStringLiteral(" -") + Str(5 * g));
    }
    if (fiveYear >= 1) {
        ws.SS.SetText(7, 38 + fiveYear,
                      QStringLiteral("       ") + Str(5 * fiveYear - 5) + QStringLiteral("+"));
    }
    LinesAboveAndBelow(ws, 8, 37, 8, 38 + fiveYear);
    WriteDistributionRows(ws, out.BIGARR, ranges, 38, 39, 38 + fiveYear, 5);

    // The formats of the result columns.
    for (int c : {7, 10, 11}) ws.SS.SetColFormat(c, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(12, QStringLiteral("0."));
    for (int c : {13, 14}) ws.SS.SetColFormat(c, QStringLiteral("0.00000"));
    for (int c : {17, 18}) ws.SS.SetColFormat(c, QStringLiteral("0.00"));
    ws.SS.SetColFormat(19, QStringLiteral("0.00000"));
    ws.SS.SetColFormat(21, QStringLiteral("0."));
    for (int c : {22, 23}) ws.SS.SetColFormat(c, QStringLiteral("0.00000"));
    for (int c : {24, 25}) ws.SS.SetColFormat(c, QStringLiteral("0.00"));
    for (int c : {26, 27}) ws.SS.SetColFormat(c, QStringLiteral("0.00000"));
    for (int c = broad.Col1 + 2; c <= broad.Col2; ++c)
        ws.SS.SetColFormat(c, QStringLiteral("0.000"));
    for (int c = 39; c <= 38 + fiveYear; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.000"));

    // The cursor parked.
    ParkCursor(ws);
}

// The regression chart: the points at the exact ages 5, 10, ..., 5 (NVAL - 2), each labelled by
// its age, on axes from 0 to 1.05 times the largest value.
PrestoRegressionChart RegressionChart(const PrestoResults& out, std::int32_t NVAL) {
    PrestoRegressionChart chart;
    chart.WindowLabel = QStringLiteral("Graph of regression points");
    chart.Header = QStringLiteral("Regression Points (PRESTO)");
    chart.BottomTitle = QStringLiteral("Independent Variable");
    chart.LeftTitle = QStringLiteral("Dependent Variable");
    chart.SeriesTitle = QStringLiteral("Series ") + Str(1);
    // Axes from 0 to 1.05 times the largest value.
    const int last = std::clamp<int>(NVAL - 1, 1, 18);
    double maxX = 0, maxY = 0;
    for (int k = 2; k <= last; ++k) {
        if (out.XVAL(k) > maxX) maxX = out.XVAL(k);
        if (out.YVAL(k) > maxY) maxY = out.YVAL(k);
    }
    chart.BottomMax = 1.05 * maxX;
    chart.LeftMax = 1.05 * maxY;
    // The points, each labelled by its exact age.
    for (int L = 1; L <= last - 1; ++L) {
        chart.Points.push_back({roundHalfEven(out.XVAL(L + 1), 5),
                                roundHalfEven(out.YVAL(L + 1), 5), Str(5 * L).trimmed()});
    }
    return chart;
}

}  // namespace

void RunPRESTO(Worksheet& ws) {
    // The inputs, in this order.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t NSEX = ws.ComboVariableSex;
    std::int32_t NREG = ws.ComboVariableRegion;
    std::int32_t NPARM = ws.ComboVariableDataType;
    com::BStr LBLAVE = StringArgument(QString());
    RealArray AVE(18);
    if (NREG == 0) {
        LBLAVE = StringArgument(ws.SS.Text(presto::kUserModelTitle) + QString(80, u' '));
        const CellRange model = presto::kUserModelValues;
        for (int k = 1; k <= 18; ++k) AVE(k) = CellValue(ws, model.Row1 + k - 1, model.Col1);
    }
    std::int32_t NAGE = CLng(CellValue(ws, presto::kAge));
    double CMP = CellValue(ws, presto::kMatchedValue);
    double PSTAR1 = CellValue(ws, presto::kSurvivorsToAge1);
    double PSTAR5 = CellValue(ws, presto::kSurvivorsToAge5);
    const std::int32_t openAge = ws.ComboVariableOAG;
    std::int32_t NVAL = AgeGroupCount(openAge);
    EnumerationDates dates = ReadEnumerationDates(ws, presto::kYear1.Row, presto::kYear1.Col,
                                                  presto::kYear2.Row, presto::kYear2.Col);
    // The interval in years; months not chosen enter as -1. Whole years and months are taken
    // apart before the division, so that two equal dates give exactly 0 whatever the month (the
    // twelfths of some months would otherwise leave a trace of a positive interval).
    const double interval = static_cast<double>(std::int64_t{dates.IYEAR2} - dates.IYEAR1) +
                            (dates.MONTH2 - dates.MONTH1) / 12.0;

    // The program's own checks; a failure ends the run before the library, with the
    // worksheet unchanged.
    if (!(interval > 0)) {
        DisplayCell(ws, 17, 0, 21, 0);
        ShowRunMessage(
            QStringLiteral("Error: The date of the second enumeration (month/year) must be greater "
                           "than the first enumeration."));
        return;
    }
    RealArray POP1(18), POP2(18);
    if (!ReadEnumerationPopulations(
            ws,
            {presto::kPopulations.Row1, presto::kPopulations.Col1, presto::kPopulations.Col2, -1},
            NVAL, POP1, POP2, nullptr)) {
        DisplayCell(ws, 7, 4, 26, 6);
        ShowRunMessage(PopulationCheckMessage(openAge));
        return;
    }

    // The estimation.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    PrestoResults out;
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->PRESTO(LABEL.slot(), &dates.MONTH1, &dates.IYEAR1, &dates.MONTH2, &dates.IYEAR2,
                          &NVAL, &PSTAR1, &PSTAR5, &NSEX, &NREG, &NPARM, &NAGE, &CMP, POP1.ref(),
                          POP2.ref(), AVE.ref(), LBLAVE.slot(), out.R.ref(), out.C.ref(),
                          out.EIRX.ref(), out.SLX.ref(), out.XVAL.ref(), out.YVAL.ref(),
                          out.BIGARR.ref(), out.BIGPRM.ref(), &out.NUMPRN, &out.NAGS, &out.NNOAG,
                          &IOPENF, &IERROR));

    // The results whatever the error code.
    WriteResults(ws, out, POP1, POP2, PSTAR5, NVAL, interval);

    // The input to fix into view, then the message.
    // The user-defined model with its "Age Group" heading and age labels.
    const CellRange userModel{presto::kUserModelAgeHeading.Row, presto::kUserModelAgeHeading.Col,
                              presto::kUserModelValues.Row2, presto::kUserModelValues.Col2};
    const RunErrorCase errors[] = {
        {1,
         {presto::kOpenAgeGroupLabel},
         QStringLiteral("Error: Open age group must have a value between 65+ and 85+.")},
        {2,
         {{7, 0, 999, 999}},
         QStringLiteral("Error: Either population is not closed (experiences substantial "
                        "migration) or quality of input data insufficient to produce meaningful "
                        "table.")},
        {3,
         {presto::kChoicesView},
         QStringLiteral("Error: One or more of the following is missing or invalid. Please check "
                        "gender selection, model pattern or data type (i.e. life table column "
                        "name)")},
        {4,
         {presto::kMonthsView},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month1\" and/or \"Month2\".")},
        {5,
         {{3, 0, 999, 999}},
         QStringLiteral("Error: Calculation of model life table was not successful and no table "
                        "was printed.  Life expectancy outside the range of 20 and 80.  Please "
                        "check input data for possible error.")},
        {6,
         {presto::kSurvivorsView},
         QStringLiteral("Error: Invalid or blank entry chosen for survivorship to age 1 and/or "
                        "age 5.  Values must be between 1 and 100000 and survivorship to age 1 "
                        "must be greater than age 5.")},
        {7,
         {presto::kYearsView},
         QStringLiteral("Error: The year of the first enumeration cannot be greater than the "
                        "second year.")},
        {8,
         {userModel},
         QStringLiteral("Error: Need 14 consecutive input q(x,n) values for user defined model "
                        "(i.e. through age group 60-65).")},
        {9,
         {userModel},
         EitherOrMessage(
             QStringLiteral(
                 "Error: User-defined model q(x,n) value(s) outside the range of 0 and 1"),
             QStringLiteral("values are missing."))},
        {10,
         {presto::kDesiredTableView},
         QStringLiteral("Error: After age 5, the selected age must be an interval of 5.")},
        {11,
         {presto::kDesiredTableView},
         QStringLiteral("Error: When selecting ages 2, 3 or 4, only l(x) may be selected, not "
                        "m(x,n), q(x,n) or e(x).")},
        {12, {presto::kYearsView}, LaterEnumerationMessage()},
        {13, {{presto::kPopulations.Row1, 0, 999, 999}}, PositivePopulationMessage()},
        {14,
         {presto::kChoicesView},
         QStringLiteral("Error: The survivors of the chosen model life table must decrease with "
                        "age.  Please check the model life table pattern and its values.")},
    };
    ReportRunError(ws, errors, IERROR);
    lib.Release();

    // The regression chart, only for a run without error.
    if (IERROR == 0) DrawPrestoRegressionChart(RegressionChart(out, NVAL));
}

KALV_RUN_PROCEDURE(PRESTO, RunPRESTO);

}  // namespace kalv::app
