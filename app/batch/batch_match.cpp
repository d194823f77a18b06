// Batch MATCH: the model life tables of one family and sex that match a value, or a series of
// values, in one column at one age; one row per age row of every table, with a summary table in
// the first six rows. The New families go to the model-calculation component with the model
// table file; the others to the library.
#include <algorithm>
#include <array>
#include <optional>

#include "applications/life_table_display.h"
#include "applications/match_results.h"
#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/match_method.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kTables = MatchRunResults::kTables;

// The message of a code, indented as an output line; none for a code without one.
QString errorLine(std::int32_t code, double CMP, std::int32_t family) {
    const QString message = MessageOf(MatchMessages(CMP, family == 0, family > 9), code);
    return message.isEmpty() ? message : IndentedMessage(message);
}

}  // namespace

// The column headings of MATCH rows.
constexpr std::string_view kMatchHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\","
    "\"Input_regional_pattern\",\"Input_value\",\"Input_data_column\",\"Input_age_x\","
    "\"Input_interval_n\",\"Input_last_value\",\"Input_value_increment\" ,"
    "\"Input_user_defined_label\",\"Input_user_defined_pattern\","
    "\"Value_being_matched\",\"Age\",\"m(x,n)\",\"q(x,n)\",\"l(x)\",\"d(x,n)\","
    "\"L(x,n)\",\"S(x,n)\",\"T(x)\",\"e(x)\",\"a(x,n)\",\"Summary_table_variable\","
    "\"Summary_table_value\"";

void BatchMATCH(const QString& path, std::int32_t count, std::int32_t minorVersion) {
    batchOutput().startDataSet(kMatchHeader, count);
    const Globals& g = globals();
    BatchOutput& out = batchOutput();

    // The data set's entries.
    const QString label = ReadBatchText();
    std::int32_t NSEX = ReadBatchWhole();
    const std::int32_t family = ReadBatchWhole();
    QString patternLabel = ReadBatchText();
    std::array<double, 19> pattern{};
    {
        const std::int32_t n = std::min(ReadBatchNumbers(), 18);
        for (int i = 1; i <= n; ++i) pattern[std::size_t(i)] = g.KeyNumbers[std::size_t(i)];
    }
    if (family != 0) {
        patternLabel.clear();
        pattern.fill(0);
    }
    double CMP = ReadBatchNumber();
    std::int32_t NPARM = ReadBatchWhole();
    std::int32_t NAGE = ReadBatchWhole();
    double CMP2 = ReadBatchNumber();
    double RNGE = ReadBatchNumber();
    std::int32_t interval = minorVersion >= 3 ? ReadBatchWhole() : 0;

    // The tables, by the program's own families or the model table's, of this data set only:
    // results belong to the run that made them, so a family outside 0-18, which no method takes,
    // is refused as an invalid family (code 3) rather than written from an earlier call's tables.
    RealArray ARRAY(101, 9), CMPVAL(kTables), AVE(18);
    IntegerArray IQFLAG(kTables);
    for (int i = 1; i <= 18; ++i) AVE(i) = pattern[std::size_t(i)];
    RealArray QRES(IsNewFamily(family) ? MatchRunResults::kRowsX : MatchRunResults::kRows,
                   MatchRunResults::kColumns, kTables);
    com::BStr LABEL = StringArgument(label);
    com::BStr LBLAVE = StringArgument(patternLabel);
    std::optional<Kalvlib4Object> lib;
    std::optional<ModelCalcObject> calc;
    MatchQuery query{&LABEL, &LBLAVE, &AVE, NSEX, family, NPARM, NAGE, interval, CMP, CMP2, RNGE};
    const std::int32_t IERROR = CallMatchMethod(query, {ARRAY, QRES, CMPVAL, IQFLAG}, lib, calc);
    // The methods take their arguments by reference: what they leave is what the run shows.
    NSEX = query.NSEX;
    NPARM = query.NPARM;
    NAGE = query.NAGE;
    interval = query.interval;
    CMP = query.CMP;
    CMP2 = query.CMP2;
    RNGE = query.RNGE;
    if (lib) lib->Release();
    if (calc) calc->Release();

    // A failed run writes its message and no row, save the warning of code 2.
    if (IERROR != 0 && IERROR != 2) {
        const QString line = errorLine(IERROR, CMP, family);
        if (!line.isEmpty()) out.print(line);
        return;
    }

    // The rows: the data set's leading fields, then a row per age of every table.
    const bool singleTable = CMP2 == 0 && RNGE == 0;
    CsvLine lead = DataRow("MATCH", path, label);
    lead.text(entry(g.SexNames, NSEX))
        .text(entry(g.ModelFamilyNames, family))
        .text(strChars(CMP).view())
        .text(entry(g.IndicatorNames, NPARM))
        .str(NAGE);
    if (NPARM >= 3) {
        lead.raw("n.a.");
    } else if (interval == 0) {
        lead.raw("Single age group");
    } else {
        lead.str(interval);
    }
    for (double value : {CMP2, RNGE}) {
        if (singleTable) {
            lead.raw("Single table");
        } else {
            lead.str(value);
        }
    }
    if (family == 0) {
        lead.text(patternLabel);
    } else {
        lead.text("n.a.");
    }
    const int n = IQFLAG(1);
    for (int t = 1; t <= kTables && IQFLAG(t) != 0; ++t) {
        for (int r = 1; r <= n; ++r) {
            for (int c = 1; c <= 9; ++c) ARRAY(LifeTableArrayRow(r), c) = QRES(r, c, t);
        }
        for (int r = 1; r <= n; ++r) {
            CsvLine row;
            row.fields(lead);
            if (family != 0) {
                row.raw("n.a.");
            } else if (r <= 18 && pattern[std::size_t(r)] != 0) {
                row.str(pattern[std::size_t(r)]);
            } else {
                row.empty();
            }
            row.str(CMPVAL(t));
            appendLifeTableRow(row, ARRAY, r, n);
            out.print(row);
        }
    }

    // Code 2's warning under the rows.
    if (IERROR == 2) out.print(errorLine(2, CMP, family));
}

}  // namespace kalv::app
