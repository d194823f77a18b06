// QFIVE run: children ever born and surviving (or dead) reported by women of the age groups
// 15-20 to 45-50 in; for each of nine model families q(x) with the time t(x) it refers to, and
// infant mortality, q(1,4), q(5) and e(0) with their reference dates out. The estimation is the
// model-calculation component's, on the tables of "qtables.txt".
#include <array>
#include <cstdint>

#include "applications/qfive_layout.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/qfive_groups.h"
#include "run/qfive_table_file.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kGroups = kQfiveGroups, kFamilies = 9;

// Headings of the families' column pairs, in the family order of the results.
const std::array<QString, kFamilies> kFamilyHeading = {
    QStringLiteral("           Latin American"), QStringLiteral("                Chilean"),
    QStringLiteral("            South Asian"),   QStringLiteral("                Far East"),
    QStringLiteral("                 General"),  QStringLiteral("                  West"),
    QStringLiteral("                 North"),    QStringLiteral("                  East"),
    QStringLiteral("                 South"),
};

const QString kOrvanta = QStringLiteral("             Orvanta Models");
const QString kPalloniHeligman = QStringLiteral("       (Palloni-Heligman Equations)");
const QString kCoaleDemeny = QStringLiteral("     Coale-Demeny Model");
const QString kTrussell = QStringLiteral("      (Trussell Equations)");
const QString kQx = QStringLiteral("           q(x)");

// Brings the input to fix into view and tells the user what is wrong with it.
void refuse(Worksheet& ws, const CellRange& view, const QString& message) {
    DisplayCell(ws, view.Row1, view.Col1, view.Row2, view.Col2);
    ShowRunMessage(message);
}

// An indicator the component could not place reads "Out of range".
void writeIndicator(Worksheet& ws, int row, int col, double v, double upper) {
    if (QfiveIndicatorInRange(v, upper)) {
        ws.SS.SetNumber(row, col, v);
    } else {
        ws.SS.SetText(row, col, QStringLiteral("Out of range"));
    }
}

// The run's arguments as read from the worksheet: the women's three columns by age group (index
// 0 unused) and what the method takes besides.
struct QfiveInput {
    com::BStr LABEL;
    std::int32_t MONTH = 0, NYEAR = 0, NSEX = 0;
    double SRB = 0, AGE = 0;
    QfiveGroups groups;
};

// The averages of children ever born and surviving per woman.
struct Averages {
    RealArray CEB{kGroups}, CS{kGroups};
};

// What the component returns.
struct QfiveEstimates {
    RealArray Q1Q0{kGroups, kFamilies}, Q5Q0{kGroups, kFamilies}, Q4Q1{kGroups, kFamilies},
        E0{kGroups, kFamilies}, REFDAT{kGroups, kFamilies}, QX{kGroups, kFamilies},
        TX{kGroups, kFamilies}, PDEAD{kGroups};
    IntegerArray IAGE{kGroups};
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
};

// Reads the title, date, sex, sex ratio, mean age at childbearing and data definition.
void readQfiveArguments(const Worksheet& ws, QfiveInput& in) {
    in.LABEL = TitleArgument(ws);
    in.MONTH = ws.ComboVariableMonth1;
    in.NYEAR = CLng(CellValue(ws, qfive::kYear));
    in.NSEX = ws.ComboVariableSex;
    in.SRB = CellValue(ws, qfive::kSexRatioAtBirth);
    in.AGE = CellValue(ws, qfive::kMeanAgeAtChildbearing);
    in.groups.Definition = ws.ComboVariableDataDefinition;
}

// The data definition must be one of the five; false when the run was refused.
bool definitionKnown(Worksheet& ws, const QfiveInput& in) {
    if (CheckQfiveGroups(in.groups).Fault != QfiveCheck::kDefinition) return true;
    refuse(ws, {qfive::kDataDefinition.Row, 0, qfive::kDataDefinition.Row, 2},
           QfiveDefinitionMessage());
    return false;
}

// Reads the three data columns of the seven age groups.
void readGroups(const Worksheet& ws, QfiveInput& in) {
    const CellRange data = qfive::kData;
    for (int g = 1; g <= kGroups; ++g) {
        const int row = data.Row1 + g - 1;
        in.groups.C1[g] = CellValue(ws, row, data.Col1);
        in.groups.C2[g] = CellValue(ws, row, data.Col1 + 1);
        in.groups.C3[g] = CellValue(ws, row, data.Col1 + 2);
    }
}

// The program's checks of the groups; false when the run was refused, naming the highest group
// at fault.
bool groupsValid(Worksheet& ws, const QfiveInput& in) {
    const QfiveCheck check = CheckQfiveGroups(in.groups);
    if (check.Fault == QfiveCheck::kNone) return true;
    refuse(ws, qfive::kDataView, QfiveGroupFaultMessage(check));
    return false;
}

// Calls the component's estimation with the averages and the model tables.
void estimateQfive(ModelCalcObject& calc, QfiveInput& in, Averages& av, QfiveTables& tables,
                   QfiveEstimates& out) {
    CheckCall(calc->QFIVEX(in.LABEL.slot(), &in.MONTH, &in.NYEAR, &in.NSEX, &in.AGE, av.CEB.ref(),
                           av.CS.ref(), &in.SRB, tables.NQTAB.ref(), tables.QTAB.ref(),
                           out.Q1Q0.ref(), out.Q5Q0.ref(), out.Q4Q1.ref(), out.E0.ref(),
                           out.REFDAT.ref(), out.QX.ref(), out.TX.ref(), out.PDEAD.ref(),
                           out.IAGE.ref(), &out.NPLT, &out.IOPENF, &out.IERROR));
}

// The number formats of the output columns; column 7 keeps its format.
void setQfiveOutputFormats(Worksheet& ws) {
    for (int c = 4; c <= 6; ++c) ws.SS.SetColFormat(c, QStringLiteral("0.000"));
    for (int c = 8; c <= 24; c += 2) {
        ws.SS.SetColFormat(c, QStringLiteral("0.000"));
        ws.SS.SetColFormat(c + 1, QStringLiteral("0.0"));
    }
    for (int c = 28; c <= 44; c += 2) {
        ws.SS.SetColFormat(c, QStringLiteral("0.0"));
        ws.SS.SetColFormat(c + 1, QStringLiteral("0.000"));
    }
}

// The averages, proportions dead, q(x) and t(x) under their headings, written as returned
// whatever the code.
void writeQxTable(Worksheet& ws, const Averages& av, const QfiveEstimates& out) {
    auto set = [&ws](int row, int col, const QString& text) { ws.SS.SetText(row, col, text); };
    set(10, 4, QStringLiteral("   Average"));
    set(11, 4, QStringLiteral("  Number of"));
    set(12, 4, QStringLiteral("    Children"));
    set(13, 4, QStringLiteral("  Ever Born"));
    set(10, 5, QStringLiteral("   Average"));
    set(11, 5, QStringLiteral("  Number of"));
    set(12, 5, QStringLiteral("    Children"));
    set(13, 5, QStringLiteral("  Surviving"));
    set(10, 6, QStringLiteral("  Proportion"));
    set(11, 6, QStringLiteral("        of"));
    set(12, 6, QStringLiteral("    Children"));
    set(13, 6, QStringLiteral("     Dead"));
    set(10, 7, QString());
    set(11, 7, QStringLiteral("      Age"));
    set(12, 7, QStringLiteral("         x"));
    set(10, 12, kOrvanta);
    set(11, 12, kPalloniHeligman);
    for (int j = 1; j <= 5; ++j) set(12, 2 * j + 6, kFamilyHeading[j - 1]);
    set(10, 21, kCoaleDemeny);
    set(11, 21, kTrussell);
    for (int j = 6; j <= 9; ++j) set(12, 2 * j + 6, kFamilyHeading[j - 1]);
    for (int c = 8; c <= 24; c += 2) {
        set(13, c, kQx);
        set(13, c + 1, QStringLiteral("           t(x)"));
    }
    DrawBorders(ws, 10, 4, 13, 7, 0, 1, 1, 1, 1);
    DrawBorders(ws, 10, 8, 11, 17, 0, 1, 1, 1, 0);
    DrawBorders(ws, 10, 18, 11, 25, 0, 1, 1, 1, 0);
    for (int c = 8; c <= 24; c += 2) DrawBorders(ws, 12, c, 13, c + 1, 0, 0, 1, 1, 0);
    for (int g = 1; g <= kGroups; ++g) {
        const int row = 14 + g;
        ws.SS.SetNumber(row, 4, av.CEB(g));
        ws.SS.SetNumber(row, 5, av.CS(g));
        ws.SS.SetNumber(row, 6, out.PDEAD(g));
        ws.SS.SetNumber(row, 7, out.IAGE(g));
        for (int j = 1; j <= kFamilies; ++j) {
            ws.SS.SetNumber(row, 2 * j + 6, out.QX(g, j));
            ws.SS.SetNumber(row, 2 * j + 7, out.TX(g, j));
        }
    }
}

// The four indicators with their reference dates under their headings, one block of rows each.
void writeIndicators(Worksheet& ws, const QfiveEstimates& out) {
    auto set = [&ws](int row, int col, const QString& text) { ws.SS.SetText(row, col, text); };
    DrawBorders(ws, 10, 27, 13, 27, 1, 1, 1, 1, 0);
    DrawBorders(ws, 10, 28, 11, 37, 0, 1, 1, 1, 0);
    DrawBorders(ws, 10, 38, 11, 45, 0, 1, 1, 1, 0);
    for (int c = 28; c <= 44; c += 2) DrawBorders(ws, 12, c, 13, c + 1, 0, 0, 1, 1, 0);
    set(10, 27, QStringLiteral("       Age"));
    set(11, 27, QStringLiteral("     Group"));
    set(12, 27, QStringLiteral("        of"));
    set(13, 27, QStringLiteral("    Woman"));
    set(10, 32, kOrvanta);
    set(11, 32, kPalloniHeligman);
    for (int j = 1; j <= 5; ++j) set(12, 2 * j + 26, kFamilyHeading[j - 1]);
    set(10, 41, kCoaleDemeny);
    set(11, 41, kTrussell);
    for (int j = 6; j <= 9; ++j) set(12, 2 * j + 26, kFamilyHeading[j - 1]);
    for (int c = 28; c <= 44; c += 2) {
        set(13, c, QStringLiteral("   Ref. Date"));
        set(13, c + 1, kQx);
    }
    struct Block {
        int firstRow;
        const RealArray* values;
        double upper;  // values at or above it, and any not above 0, cannot be shown
        QString title;
    };
    const Block blocks[] = {
        {14, &out.Q1Q0, kQfiveProbabilityLimit,
         QStringLiteral(
             "Infant mortality rate (probability of dying between ages 0 and 1):  q(1)")},
        {24, &out.Q4Q1, kQfiveProbabilityLimit,
         QStringLiteral("Probability of dying between ages 1 and 5:  q(1,4)")},
        {34, &out.Q5Q0, kQfiveProbabilityLimit,
         QStringLiteral("Probability of dying by age 5:  q(5)")},
        {44, &out.E0, kQfiveLifeExpectancyLimit, QStringLiteral("Life expectancy at birth:  e(0)")},
    };
    for (const Block& b : blocks) {
        set(b.firstRow, 27, b.title);
        for (int g = 1; g <= kGroups; ++g) {
            const int row = b.firstRow + g;
            set(row, 27, QStringLiteral("    ") + QfiveGroupLabel(g));
            for (int j = 1; j <= kFamilies; ++j) {
                ws.SS.SetNumber(row, 2 * j + 26, out.REFDAT(g, j));
                writeIndicator(ws, row, 2 * j + 27, (*b.values)(g, j), b.upper);
            }
        }
    }
}

// Brings the input to fix into view, then shows the message of the component's code. Code 6 is
// a damaged table file: no input of the worksheet is to blame, so nothing is brought into view,
// and the families it names read "Out of range".
void reportQfiveError(Worksheet& ws, std::int32_t IERROR) {
    const std::vector<RunMessage> messages = QfiveMessages();
    const RunErrorCase errors[] = {
        {1, {qfive::kDataView}, MessageOf(messages, 1)},
        {2, {qfive::kMonthRow}, MessageOf(messages, 2)},
        {3, {qfive::kMeanAgeAtChildbearingRow}, MessageOf(messages, 3)},
        {4, {qfive::kSexRow}, MessageOf(messages, 4)},
        {5, {qfive::kSexRatioAtBirthRow}, MessageOf(messages, 5)},
        {6, {}, MessageOf(messages, 6)},
    };
    ReportRunError(ws, errors, IERROR);
}

}  // namespace

// Reads and checks the input, estimates, writes the results and reports the component's code.
void RunQFIVE(Worksheet& ws) {
    QfiveInput in;
    readQfiveArguments(ws, in);
    if (!definitionKnown(ws, in)) return;
    readGroups(ws, in);
    if (!groupsValid(ws, in)) return;
    Averages av;
    QfiveAverages(in.groups, av.CEB, av.CS);

    // A missing or damaged table file stops the run here, with the worksheet unchanged.
    QfiveTables tables = LoadQtab();

    QfiveEstimates out;
    ModelCalcObject calc = ModelCalcObject::Create();
    estimateQfive(calc, in, av, tables, out);
    setQfiveOutputFormats(ws);
    writeQxTable(ws, av, out);
    writeIndicators(ws, out);
    reportQfiveError(ws, out.IERROR);
    ParkCursor(ws);
    calc.Release();
}

KALV_RUN_PROCEDURE(QFIVE, RunQFIVE);

}  // namespace kalv::app
