// Batch LIFTB: one row per age of the abridged life table, with the inputs beside it and the
// summary table in the first six rows. l(x) data is turned into q(x,n) first.
#include <array>

#include "applications/life_table_display.h"
#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/numbers.h"
#include "run/library_object.h"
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

    // Open age group of the data.
    std::int32_t NFIN = 0;
    bool found = false;
    for (int x = 95; x >= 0 && !found; x -= 5) {
        if (QXMX(x + 1) != 0) {
            NFIN = dataType > 2 ? x : x + 5;
            found = true;
        }
    }
    if (dataType > 2 && QXMX(101) != 0) {
        NFIN = 100;
        found = true;
    }
    if (!found) {
        NFIN = QXMX(2) != 0 ? 3 : 0;
        if (dataType > 2) NFIN -= 5;
    }

    // Output open age group.
    QString oagText = Str(oagKey) + u'+';
    if (oagKey == -1) oagText.clear();
    if (oagKey == 0) oagText = QStringLiteral("Same as input data");
    std::int32_t NUMOUT = (oagKey == 0 || oagKey == -1) ? NFIN : oagKey;

    std::int32_t NTYPE = dataType;
    if (dataType == 3) {
        // Every l value used must be above 0.
        bool valid = QXMX(1) > 0 && QXMX(2) > 0;
        for (int x = 5; x <= NFIN - 5; x += 5) valid = valid && QXMX(x + 1) > 0;
        if (!valid) {
            out.print(DataRow("LIFTB", path, label).plain(LxInputMessage()));
            return;
        }
        QXMX(1) = 1 - QXMX(2) / QXMX(1);
        QXMX(2) = 1 - QXMX(6) / QXMX(2);
        for (int x = 5; x <= NFIN - 5; x += 5) QXMX(x + 1) = 1 - QXMX(x + 6) / QXMX(x + 1);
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
