// Batch LIFTB: one row per age of the abridged life table, with the inputs beside it and the
// summary table in the first six rows. l(x) data is turned into q(x,n) first.
#include <array>

#include "applications/life_table_display.h"
#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/life_table_block.h"
#include "program/globals.h"
#include "run/life_table_messages.h"

namespace kalv::app {

// The column headings of LIFTB rows.
constexpr std::string_view kLiftbHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\",\"Input_data_type\","
    "\"Input_data\",\"Output_open_age_group\",\"Age\",\"m(x,n)\",\"q(x,n)\",\"l(x)\","
    "\"d(x,n)\",\"L(x,n)\",\"S(x,n)\",\"T(x)\",\"e(x)\",\"a(x,n)\","
    "\"Summary_table_variable\",\"Summary_table_value\"";

void BatchLIFTB(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kLiftbHeader, count);
    Globals& g = globals();
    BatchOutput& out = batchOutput();

    // Key lines.
    const QString label = ReadBatchText();
    const std::int32_t dataType = ReadBatchWhole();
    const std::int32_t gender = ReadBatchWhole();
    const std::int32_t oagKey = ReadBatchWhole();
    std::int32_t n = ReadBatchNumbers();
    n = std::min(n, dataType > 2 ? 22 : 21);

    // Only the values the line holds: a short line leaves no value of an earlier line behind.
    RealArray QXMX(101), ARRAY(101, 9);
    auto value = [&](int j) { return j <= n ? g.KeyNumbers[std::size_t(j)] : 0.0; };
    QXMX(1) = value(1);
    QXMX(2) = value(2);
    for (int j = 3; j <= n; ++j) QXMX(LifeTableArrayRow(j)) = value(j);
    // The values as read, for the input column.
    std::array<double, 102> input{};
    for (int i = 1; i <= 101; ++i) input[std::size_t(i)] = QXMX(i);

    // Open age group of the data and of the output.
    std::int32_t NFIN = LifeTableOpenAge(QXMX, dataType);
    QString oagText = Str(oagKey) + u'+';
    if (oagKey == -1) oagText.clear();
    if (oagKey == 0) oagText = QStringLiteral("Same as input data");
    std::int32_t NUMOUT = OutputOpenAge(oagKey, NFIN);

    std::int32_t NTYPE = dataType;
    if (dataType == 3) {
        if (!SurvivorsToProbabilities(QXMX, NFIN)) {
            out.print(DataRow("LIFTB", path, label).plain(LxInputMessage()));
            return;
        }
        NTYPE = 1;
    }

    // The call.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t NPG = 0, NSEX = gender, NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT, QXMX.ref(),
                         ARRAY.ref(), &IOPENF, &IERROR));

    if (IERROR == 0) {
        const std::int32_t R = LifeTableRowCount(NUMOUT);
        const int inputDecimals = dataType > 2 ? 0 : 5;
        CsvLine lead = DataRow("LIFTB", path, label);
        lead.text(entry(g.SexNames, gender)).text(entry(g.DataTypeNames, dataType));
        for (int j = 1; j <= R; ++j) {
            const int k = LifeTableArrayRow(j);
            CsvLine row;
            row.fields(lead)
                .text(roundedStrChars(input[std::size_t(k)], inputDecimals).view())
                .text(oagText);
            appendLifeTableRow(row, ARRAY, j, R);
            out.print(row);
        }
    } else {
        const QString line = MessageOf(LiftbMessages(dataType), IERROR);
        if (!line.isEmpty()) out.print(line);
    }

    lib.Release();
}

}  // namespace kalv::app
