// Batch UNABR: 101 rows, one per single year of age, with the observed and fitted abridged
// values and the parameters in the first rows. The library's codes are shown in message boxes.
#include <algorithm>

#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "program/globals.h"
#include "run/run_messages.h"
#include "run/unabr_observed.h"

namespace kalv::app {

namespace {

QString ageGroup(int i, int G) {
    if (i == 1) return QStringLiteral("   0 -  1");
    if (i == 2) return QStringLiteral("   1 -  5");
    if (i == 3) return QStringLiteral("   5 - 10");
    if (i <= G) return Str(5 * i - 10) + QStringLiteral(" - ") + Str(5 * i - 5);
    return {};
}

}  // namespace

// The column headings of UNABR rows.
constexpr std::string_view kUnabrHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Age_group\",\"Observed_Q(x,n)\","
    "\"Fitted_q(x,n)\",\"Difference\",\"Ratio\",\"Parameters\",\"Age\",\"m(x,n)\","
    "\"q(x,n)\",\"l(x)\",\"e(x)\"";

void BatchUNABR(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kUnabrHeader, count);
    Globals& g = globals();

    // The label and the values of the line, of which the first 18 are the observations.
    const QString label = ReadBatchText();
    const std::int32_t n = ReadBatchNumbers();
    RealArray QXMX(18), Q(125), SLX(125), FYQ(18), CMPD(100), CMPR(100), AM(125), E0(125), PARMS(8);
    for (int i = 1; i <= std::min(n, kUnabrGroups); ++i) QXMX(i) = g.KeyNumbers[std::size_t(i)];

    // The rows show the groups up to the last observed one. A line without a non-zero value
    // counts all its values as groups: more than 18 of them is a subscript error here.
    std::int32_t G = LastObservedGroup(QXMX);
    if (G == 0) {
        G = n;
        for (int i = 1; i <= G; ++i) QXMX(i) = g.KeyNumbers[std::size_t(i)];
    }

    // The fit.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    CheckCall(lib->UNABR(LABEL.slot(), QXMX.ref(), Q.ref(), SLX.ref(), &NPLT, FYQ.ref(), CMPD.ref(),
                         CMPR.ref(), AM.ref(), E0.ref(), PARMS.ref(), &IOPENF, &IERROR));

    if (IERROR == 0) {
        // The rows.
        BatchOutput& out = batchOutput();
        for (int i = 1; i <= 101; ++i) {
            const bool group = i <= G;
            // The arrays of the age groups end at the last group.
            auto groupValue = [&](const RealArray& values, int decimals) {
                return group ? DefaultTextRounded(values(i), decimals) : std::string();
            };
            CsvLine row = DataRow("UNABR", path, label);
            row.text(ageGroup(i, G))
                .text(groupValue(QXMX, 5))
                .text(groupValue(FYQ, 5))
                .text(groupValue(CMPD, 5))
                .text(groupValue(CMPR, 2))
                .text(i <= 8 ? DefaultTextRounded(PARMS(i), 5) : std::string())
                .text(strChars(i - 1).view())
                .text(roundedStrChars(AM(i), 5).view())
                .text(roundedStrChars(Q(i), 5).view())
                .text(roundedStrChars(SLX(i), 0).view())
                .number(E0(i), 2);
            out.print(row);
        }
    } else if (const QString message = MessageOf(UnabrMessages(), IERROR); !message.isEmpty()) {
        // A failed fit shows its message and writes no row.
        msgBox(message);
    }

    // The library, released once the rows are out.
    lib.Release();
}

}  // namespace kalv::app
