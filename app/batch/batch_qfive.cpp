// Batch QFIVE: child mortality from children ever born and surviving by age group of women,
// through the model-calculation component, as 28 rows of q(x), t(x), dates and indicators.
#include <algorithm>
#include <array>

#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "run/qfive_groups.h"
#include "run/qfive_table_file.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kFamilies = 9;
// The component's code for a table file it could not use for one or more families.
constexpr std::int32_t kDamagedTableFile = 6;
constexpr int kChildAge[kQfiveGroups] = {1, 2, 3, 5, 10, 15, 20};

}  // namespace

// The column headings of QFIVE rows.
constexpr std::string_view kQfiveHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Month\",\"Year\",\"Gender\","
    "\"Sex_ratio_at_birth\",\"Mean_age_at_marriage\",\"Age_of_woman\","
    "\"Input_Column_definition\",\"Column_1\",\"Column_2\",\"Column_3\",\"Avg_CEB\","
    "\"Avg_CS\",\"Proportion_dead\",\"Child_age\",\"q_OVLA\",\"t_OVLA\",\"q_OVC\","
    "\"t_OVC\",\"q_OVSA\",\"t_OVSA\",\"q_OVFE\",\"t_OVFE\",\"q_OVG\",\"t_OVG\",\"q_CDW\","
    "\"t_CDW\",\"q_CDN\",\"t_CDN\",\"q_CDE\",\"t_CDE\",\"q_CDS\",\"t_CDS\",\"Indicator\","
    "\"Date_OVLA\",\"Value_OVLA\",\"Date_OVC\",\"Value_OVC\",\"Date_OVSA\","
    "\"Value_OVSA\",\"Date_OVFE\",\"Value_OVFE\",\"Date_OVG\",\"Value_OVG\","
    "\"Date_CDW\",\"Value_CDW\",\"Date_CDN\",\"Value_CDN\",\"Date_CDE\",\"Value_CDE\","
    "\"Date_CDS\",\"Value_CDS\"";

void BatchQFIVE(const QString& path, std::int32_t count) {
    batchOutput().startDataSet(kQfiveHeader, count);
    const Globals& g = globals();
    BatchOutput& out = batchOutput();

    // The data set's entries: all ten lines before any check.
    const QString label = ReadBatchText();
    std::int32_t MONTH = ReadBatchWhole();
    std::int32_t NYEAR = ReadBatchWhole();
    std::int32_t NSEX = ReadBatchWhole();
    double AGE = ReadBatchNumber();
    double SRB = ReadBatchNumber();
    QfiveGroups groups;
    groups.Definition = ReadBatchWhole();
    const std::int32_t definition = groups.Definition;
    for (auto* column : {&groups.C1, &groups.C2, &groups.C3}) {
        const std::int32_t n = std::min(ReadBatchNumbers(), kQfiveGroups);
        for (int i = 1; i <= n; ++i) (*column)[std::size_t(i)] = g.KeyNumbers[std::size_t(i)];
    }

    // The program's own checks; each names the last age group that fails it.
    const QfiveCheck check = CheckQfiveGroups(groups);
    if (check.Fault == QfiveCheck::kDefinition) {
        out.print(label + QStringLiteral("  ") + QfiveBatchDefinitionMessage());
        return;
    }
    if (check.Fault != QfiveCheck::kNone) {
        out.print(label + IndentedMessage(QfiveGroupFaultMessage(check)));
        return;
    }
    RealArray CEB(kQfiveGroups), CS(kQfiveGroups);
    QfiveAverages(groups, CEB, CS);

    // The model tables.
    QfiveTables tables = LoadQtab();

    // The estimates.
    RealArray Q1Q0(kQfiveGroups, kFamilies), Q5Q0(kQfiveGroups, kFamilies),
        Q4Q1(kQfiveGroups, kFamilies), E0(kQfiveGroups, kFamilies), REFDAT(kQfiveGroups, kFamilies),
        QX(kQfiveGroups, kFamilies), TX(kQfiveGroups, kFamilies), PDEAD(kQfiveGroups);
    IntegerArray IAGE(kQfiveGroups);
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    com::BStr LABEL = StringArgument(label);
    ModelCalcObject calc = ModelCalcObject::Create();
    CheckCall(calc->QFIVEX(LABEL.slot(), &MONTH, &NYEAR, &NSEX, &AGE, CEB.ref(), CS.ref(), &SRB,
                           tables.NQTAB.ref(), tables.QTAB.ref(), Q1Q0.ref(), Q5Q0.ref(),
                           Q4Q1.ref(), E0.ref(), REFDAT.ref(), QX.ref(), TX.ref(), PDEAD.ref(),
                           IAGE.ref(), &NPLT, &IOPENF, &IERROR));
    calc.Release();

    // A failed run shows its message and writes no row. A damaged table file is no fault of
    // the data set: it is said, and the rows are written, the families the file could not give
    // reading "Out of range" as in the worksheet.
    if (IERROR != 0) {
        const QString message = MessageOf(QfiveMessages(), IERROR);
        if (!message.isEmpty()) msgBox(message);
        if (IERROR != kDamagedTableFile) return;
    }

    // A row per indicator and age group.
    struct Indicator {
        const char* name;
        const RealArray* values;
        double limit;
    };
    const Indicator indicators[4] = {{"1q0", &Q1Q0, kQfiveProbabilityLimit},
                                     {"4q1", &Q4Q1, kQfiveProbabilityLimit},
                                     {"5q0", &Q5Q0, kQfiveProbabilityLimit},
                                     {"e(0)", &E0, kQfiveLifeExpectancyLimit}};
    for (const Indicator& ind : indicators) {
        const bool first = ind.values == &Q1Q0;
        for (int i = 1; i <= kQfiveGroups; ++i) {
            CsvLine row = DataRow("QFIVE", path, label);
            row.text(entry(g.MonthNames, MONTH))
                .str(NYEAR)
                .text(entry(g.SexNames, NSEX))
                .str(SRB)
                .str(AGE)
                .text(QfiveGroupLabel(i))
                .text(entry(g.DataDefinitionNames, definition))
                .str(groups.C1[std::size_t(i)])
                .str(groups.C2[std::size_t(i)]);
            if (definition <= 3) {
                row.raw(DefaultText(groups.C3[std::size_t(i)]));
            } else {
                row.text("n.a.");
            }
            if (first) {
                row.number(CEB(i), 3).number(CS(i), 3).number(PDEAD(i), 3).str(kChildAge[i - 1]);
                for (int f = 1; f <= kFamilies; ++f) row.number(QX(i, f), 3).number(TX(i, f), 1);
            } else {
                for (int k = 0; k < 4 + 2 * kFamilies; ++k) row.empty();
            }
            row.text(ind.name);
            for (int f = 1; f <= kFamilies; ++f) {
                const double v = (*ind.values)(i, f);
                row.number(REFDAT(i, f), 1);
                if (QfiveIndicatorInRange(v, ind.limit)) {
                    row.number(v, 3);
                } else {
                    row.text("Out of range");
                }
            }
            out.print(row);
        }
    }
}

}  // namespace kalv::app
