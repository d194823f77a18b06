// Batch FERTCB and FERTPF: the library's fertility estimates from children ever born, alone
// (one row per enumeration) or with the age pattern of fertility (nine rows per enumeration).
#include <algorithm>
#include <array>

#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

// The first seven values of the next list line; the others 0.
void readSeven(RealArray& values) {
    const std::int32_t n = std::min(ReadBatchNumbers(), 7);
    for (int i = 1; i <= n; ++i) values(i) = globals().KeyNumbers[std::size_t(i)];
}

struct Enumerations {
    std::int32_t month[3]{}, year[3]{};
    QString period[3];
    int count = 1;
};

// The period label of each enumeration: its month and year, or the twelve months after the
// first and before the second of two.
void setPeriods(Enumerations& e, const QString& lead) {
    const Globals& g = globals();
    auto name = [&](std::int32_t month) { return entry(g.MonthNames, month); };
    e.count = e.year[2] != 0 ? 2 : 1;
    if (e.count == 1) {
        e.period[1] = lead + name(e.month[1]) + Str(e.year[1]);
    } else {
        e.period[1] = lead + name(e.month[1]) + Str(e.year[1]) + QStringLiteral(" to ") +
                      name(e.month[1]) + Str(double(e.year[1]) + 1);
        e.period[2] = lead + name(e.month[2]) + Str(double(e.year[2]) - 1) +
                      QStringLiteral(" to ") + name(e.month[2]) + Str(e.year[2]);
    }
}

const QString kAgeGroups[7] = {
    QStringLiteral("15 - 20"), QStringLiteral("20 - 25"), QStringLiteral("25 - 30"),
    QStringLiteral("30 - 35"), QStringLiteral("35 - 40"), QStringLiteral("40 - 45"),
    QStringLiteral("45 - 50"),
};

}  // namespace

// The column headings of FERTCB rows.
constexpr std::string_view kFertcbHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Enumeration\",\"Month\",\"Year\","
    "\"Time_period\",\"ASFR_15_20\",\"ASFR_20_25\",\"ASFR_25_30\",\"ASFR_30_35\","
    "\"ASFR_35_40\",\"ASFR_40_45\",\"ASFR_45_50\",\"Mean_age_childbearing\","
    "\"Total_fertility\"";

void BatchFERTCB(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kFertcbHeader, count);
    const Globals& g = globals();
    // The data set's entries.
    Enumerations e;
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2), OUTDAT(9, 10, 2);
    const QString label = ReadBatchText();
    e.month[1] = ReadBatchWhole();
    e.year[1] = CLng(CDbl(ReadBatchText()));  // strict: a text that is no number is an error
    readSeven(CEB1);
    e.month[2] = ReadBatchWhole();
    e.year[2] = ReadBatchWhole();
    readSeven(CEB2);

    // The estimates.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t NPAT = 0, NTAB1 = 0, NTAB2 = 0, IOPENF = 1, IERROR = 0;
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &e.month[1], &e.year[1], &NTAB1, &e.month[2],
                          &e.year[2], &NTAB2, CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(),
                          ASFR.ref(), OUTDAT.ref(), &IOPENF, &IERROR));

    // A failed run shows its message and writes no row.
    if (IERROR != 0) {
        const QString message = MessageOf(FertilMessages(), IERROR);
        if (!message.isEmpty()) msgBox(message);
        lib.Release();
        return;
    }

    // The time periods of the two enumerations.
    setPeriods(e, QString());

    // The rows.
    BatchOutput& out = batchOutput();
    for (int n = 1; n <= e.count; ++n) {
        CsvLine row = DataRow("FERTCB", path, label);
        row.str(n).text(entry(g.MonthNames, e.month[n])).str(e.year[n]).text(e.period[n]);
        for (int i = 1; i <= 9; ++i) row.number(OUTDAT(i, 2, n), 4);
        out.print(row);
    }
    lib.Release();
}

// The column headings of FERTPF rows.
constexpr std::string_view kFertpfHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Enumeration\",\"Month\",\"Year\","
    "\"Fertility_pattern_Tabulated_at\",\"Time_period\",\"Age_group_woman\",\"CEB\","
    "\"ASFP\",\"ASFR_consistent_with_CEB\",\"Fertility_pattern_at_survey_date\","
    "\"Fertility_pattern_at_birth_child\",\"Cumulation_ASFR\","
    "\"Cumulation_fertility_pattern_age_birth\",\"Adjustment_factors\",\"ASFR_20_25\","
    "\"ASFR_25_30\",\"ASFR_30_35\"";

void BatchFERTPF(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kFertpfHeader, count);
    const Globals& g = globals();
    // The data set's entries, every whole number the lenient way.
    Enumerations e;
    std::int32_t NTAB[3]{};
    RealArray CEB1(7), ASFP1(7), CEB2(7), ASFP2(7), ASFR(7, 2), OUTDAT(9, 10, 2);
    const QString label = ReadBatchText();
    e.month[1] = ReadBatchWhole();
    e.year[1] = ReadBatchWhole();
    readSeven(CEB1);
    NTAB[1] = ReadBatchWhole();
    readSeven(ASFP1);
    e.month[2] = ReadBatchWhole();
    e.year[2] = ReadBatchWhole();
    readSeven(CEB2);
    NTAB[2] = ReadBatchWhole();
    readSeven(ASFP2);

    // The estimates; a failed run writes its message and no row.
    Kalvlib4Object lib = Kalvlib4Object::Create();
    com::BStr LABEL = StringArgument(label);
    std::int32_t NPAT = 1, IOPENF = 1, IERROR = 0;
    CheckCall(lib->FERTIL(LABEL.slot(), &NPAT, &e.month[1], &e.year[1], &NTAB[1], &e.month[2],
                          &e.year[2], &NTAB[2], CEB1.ref(), ASFP1.ref(), CEB2.ref(), ASFP2.ref(),
                          ASFR.ref(), OUTDAT.ref(), &IOPENF, &IERROR));
    BatchOutput& out = batchOutput();
    if (IERROR != 0) {
        const QString message = MessageOf(FertilMessages(), IERROR);
        if (!message.isEmpty()) out.print(IndentedMessage(message));
        lib.Release();
        return;
    }

    // The time periods of the two enumerations.
    setPeriods(e, QStringLiteral(" "));

    // The rows.
    for (int n = 1; n <= e.count; ++n) {
        for (int j = 1; j <= 9; ++j) {
            for (int k = 2; k <= 10; ++k) OUTDAT(j, k, n) = roundHalfEven(OUTDAT(j, k, n), 4);
        }
        const RealArray& ceb = n == 1 ? CEB1 : CEB2;
        const RealArray& asfp = n == 1 ? ASFP1 : ASFP2;
        CsvLine lead = DataRow("FERTPF", path, label);
        lead.str(n)
            .text(entry(g.MonthNames, e.month[n]))
            .str(e.year[n])
            .text(entry(g.FertilityTabulationNames, NTAB[n]))
            .text(e.period[n]);
        for (int i = 1; i <= 7; ++i) {
            CsvLine row;
            row.fields(lead).text(kAgeGroups[i - 1]).str(ceb(i)).str(asfp(i)).str(OUTDAT(i, 2, n));
            if (NTAB[n] == 1) {
                row.raw("xxxxx");
            } else {
                row.raw(DefaultText(OUTDAT(i, 3, n)));
            }
            for (int k = 4; k <= 10; ++k) row.str(OUTDAT(i, k, n));
            out.print(row);
        }
        // The two summary rows: the columns without a value empty, and a blank before the
        // number text of every value after the first.
        auto spaced = [&](CsvLine& row, double value) {
            row.raw(' ' + std::string(strChars(value).view()));
        };
        CsvLine mean;
        mean.fields(lead)
            .text("Mean age childbearing")
            .empty()
            .empty()
            .str(OUTDAT(8, 2, n))
            .empty();
        spaced(mean, OUTDAT(8, 4, n));
        out.print(mean);
        CsvLine total;
        total.fields(lead).text("Total fertility").empty().empty().str(OUTDAT(9, 2, n)).empty();
        spaced(total, OUTDAT(9, 4, n));
        total.empty().empty().empty();
        for (int k = 8; k <= 10; ++k) spaced(total, OUTDAT(9, k, n));
        out.print(total);
    }
    lib.Release();
}

}  // namespace kalv::app
