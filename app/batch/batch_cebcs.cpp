// Batch CEBCS: child mortality estimates by duration of marriage for the nine model families,
// 5q0 derived from 1q0 and 4q1, and the reference dates of the two sets of families.
#include <algorithm>
#include <array>

#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/numbers.h"
#include "run/cebcs_estimates.h"
#include "run/library_object.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

const QString kDurations[7] = {
    QStringLiteral("  0 -  5"), QStringLiteral("  5 - 10"), QStringLiteral(" 10 - 15"),
    QStringLiteral(" 15 - 20"), QStringLiteral(" 20 - 25"), QStringLiteral(" 25 - 30"),
    QStringLiteral(" 30 - 35"),
};

}  // namespace

// The column headings of CEBCS rows.
constexpr std::string_view kCebcsHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Month\",\"Year\",\"Tabulation\","
    "\"Mean_age_at_childbearing\",\"Marital_duration_of_woman\",\"Avg_CEB\",\"Avg_CS\","
    "\"Proportion_dead\",\"Child_age_x\",\"q_OVLA\",\"q_OVC\",\"q_OVSA\",\"q_OVFE\","
    "\"q_OVG\",\"q_CDW\",\"q_CDN\",\"q_CDE\",\"q_CDS\",\"Indicator\",\"Date_OV\","
    "\"Value_OVLA\",\"Value_OVC\",\"Value_OVSA\",\"Value_OVFE\",\"Value_OVG\","
    "\"Date_CD\",\"Value_CDW\",\"Value_CDN\",\"Value_CDE\",\"Value_CDS\"";

void BatchCEBCS(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kCebcsHeader, count);
    const Globals& g = globals();
    BatchOutput& out = batchOutput();

    // The data set's entries.
    const QString label = ReadBatchText();
    std::int32_t MONTH = ReadBatchWhole();
    std::int32_t NYEAR = CLng(CDbl(ReadBatchText()));  // strict: a text that is no number fails
    double AGE = ReadBatchNumber();
    std::int32_t NOPT = ReadBatchWhole();
    RealArray CEB(7), CS(7), D(7), OUTARR(4, 7, 9);
    IntegerArray LTGTOK(7, 9), IYR(2, 7), IMNVAL(2, 7);
    for (RealArray* list : {&CEB, &CS}) {
        const std::int32_t n = std::min(ReadBatchNumbers(), 7);
        for (int i = 1; i <= n; ++i) (*list)(i) = g.KeyNumbers[std::size_t(i)];
    }

    // Input by age group of mother is no longer taken: a notice instead of a row.
    if (NOPT == 1) {
        out.print(label + QStringLiteral("  ") + CebcsAgeTabulationBatchNotice());
        return;
    }

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t IOPENF = 1, IERROR = 0;
    CheckCall(lib->CEBCS(LABEL.slot(), &MONTH, &NYEAR, &NOPT, &AGE, CEB.ref(), CS.ref(), D.ref(),
                         OUTARR.ref(), LTGTOK.ref(), IYR.ref(), IMNVAL.ref(), &IOPENF, &IERROR));

    // A failed run writes its message and no row.
    if (IERROR != 0) {
        const QString message = MessageOf(CebcsMessages(), IERROR);
        if (!message.isEmpty()) out.print(IndentedMessage(message));
        lib.Release();
        return;
    }

    // The probabilities of dying by age 5 and the reference dates of both equation sets.
    double Q5[8][10]{};
    for (int gr = 1; gr <= 7; ++gr) {
        for (int f = 1; f <= 9; ++f) {
            Q5[gr][f] = UnderFiveMortality(OUTARR(2, gr, f), OUTARR(3, gr, f));
        }
    }
    const double R1 = CEB(1) / CEB(2);
    const double R2 = CEB(2) / CEB(3);
    double date[2][8]{};
    for (int s = 0; s < 2; ++s) {
        for (int gr = 1; gr <= 7; ++gr) {
            date[s][gr] = roundHalfEven(ReferenceDate(s, gr, R1, R2, NYEAR, MONTH), 2);
        }
    }

    // A row per indicator and duration group.
    struct Indicator {
        const char* name;
        int k;  // OUTARR row; 0 for 5q0
        int decimals;
    };
    constexpr Indicator kIndicators[4] = {
        {"1q0", 2, 3}, {"4q1", 3, 3}, {"e(0)", 4, 1}, {"5q0", 0, 3}};
    for (const Indicator& ind : kIndicators) {
        for (int gr = 1; gr <= 7; ++gr) {
            const bool first = ind.k == 2;
            CsvLine row = DataRow("CEBCS", path, label);
            row.text(entry(g.MonthNames, MONTH))
                .str(NYEAR)
                .text(entry(g.CebTabulationNames, NOPT))
                .str(AGE)
                .text(kDurations[gr - 1])
                .number(CEB(gr), 3)
                .number(CS(gr), 3);
            if (first) {
                row.number(D(gr), 3).str(ChildAgeX(gr, true));
                for (int f = 1; f <= 9; ++f) row.number(OUTARR(1, gr, f), 3);
            } else {
                for (int f = 0; f < 11; ++f) row.empty();
            }
            row.text(ind.name);
            auto value = [&](int f) {
                if (LTGTOK(gr, f) != 0) {
                    row.text("Out of range");
                } else {
                    const double v = ind.k == 0 ? Q5[gr][f] : OUTARR(ind.k, gr, f);
                    row.raw(DefaultText(roundHalfEven(roundHalfEven(v, ind.decimals), 3)));
                }
            };
            row.str(date[0][gr]);
            for (int f = 1; f <= 5; ++f) value(f);
            row.str(date[1][gr]);
            for (int f = 6; f <= 9; ++f) value(f);
            out.print(row);
        }
    }
    lib.Release();
}

}  // namespace kalv::app
