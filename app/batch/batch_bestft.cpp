// Batch BESTFT: one, two or three components fitted to the observed mortality, each turned
// into a life table to 100+ and written as 22 rows. A New family is first matched level by
// level against the model-life-table file and its closest level passed as the pattern.
#include <algorithm>
#include <array>
#include <memory>

#include "applications/life_table_display.h"
#include "batch/batch_output.h"
#include "batch/batch_procedures.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "run/bestft_steps.h"
#include "run/library_object.h"
#include "run/life_table_messages.h"
#include "run/model_table_file.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

// The first 18 values of the next list line; the others 0.
BestftGroupValues readEighteen() {
    BestftGroupValues values{};
    const std::int32_t n = std::min(ReadBatchNumbers(), kBestftGroups);
    for (int i = 1; i <= n; ++i) values[std::size_t(i)] = globals().KeyNumbers[std::size_t(i)];
    return values;
}

}  // namespace

// The column headings of BESTFT rows.
constexpr std::string_view kBestftHeader =
    "\"Procedure\",\"Input_file_name\",\"Label\",\"Input_gender\","
    "\"Model_life_table\",\"Label_for_user_pattern\",\"User_defined_pattern\","
    "\"Input_data_type\",\"Input_data\",\"Component_fit\",\"Age\",\"m(x,n)\","
    "\"q(x,n)\",\"l(x)\",\"d(x,n)\",\"L(x,n)\",\"S(x,n)\",\"T(x)\",\"e(x)\","
    "\"a(x,n)\",\"Summary_table_variable\",\"Summary_table_value\"";

void BatchBESTFT(const QString& path, std::int32_t count, std::int32_t minorVersion) {
    batchOutput().startDataSet(kBestftHeader, count);
    const Globals& g = globals();
    BatchOutput& out = batchOutput();

    // The data set's entries, all read before any is used.
    const QString label = ReadBatchText();
    std::int32_t NSEX = ReadBatchWhole();
    const auto input = readEighteen();
    const std::int32_t family = ReadBatchWhole();
    QString patternLabel = ReadBatchText();
    auto pattern = readEighteen();
    if (family != 0) {
        patternLabel.clear();
        pattern.fill(0);
    }
    const std::int32_t dataType = minorVersion >= 3 ? ReadBatchWhole() : 0;

    int nonZero = 0;
    for (int k = 1; k <= kBestftGroups; ++k) nonZero += input[std::size_t(k)] != 0 ? 1 : 0;
    const int components = std::min(nonZero, 3);

    RealArray QXMX(kBestftGroups), AVE(kBestftGroups), CF(3, kBestftGroups);
    for (int k = 1; k <= kBestftGroups; ++k) {
        QXMX(k) = input[std::size_t(k)];
        AVE(k) = pattern[std::size_t(k)];
    }
    std::int32_t NREG = family;

    // A New family: the closest level of the model table becomes the pattern.
    if (family >= 10) {
        auto MODTAB3 = std::make_unique<mltqma::Modtab3>();
        mltqma::LoadModtab3(*MODTAB3);
        const NewFamilyFit fit = FitNewFamily(*MODTAB3, NSEX, family - 9, dataType, input);
        NREG = 0;
        for (int k = 1; k <= kBestftGroups; ++k) {
            AVE(k) = fit.Pattern[std::size_t(k)];
            QXMX(k) = fit.Observed[std::size_t(k)];
        }
    }

    // The fit.
    com::BStr LABEL = StringArgument(label);
    com::BStr LBLAVE = StringArgument(patternLabel);
    std::int32_t NPLT = 0, NMAX = 0, IOPENF = 1, IERROR = 0;
    {
        Kalvlib4Object lib = Kalvlib4Object::Create();
        CheckCall(lib->BESTFT(LABEL.slot(), &NSEX, &NREG, QXMX.ref(), AVE.ref(), CF.ref(), &NPLT,
                              &NMAX, LBLAVE.slot(), &IOPENF, &IERROR));
        lib.Release();
    }

    // A failed fit shows its message and writes no row.
    if (IERROR != 0) {
        const QString message = MessageOf(BestftMessages(), IERROR);
        if (!message.isEmpty()) msgBox(message);
        return;
    }

    // The rows of each component. The LIFTB input belongs to the whole data set: only its 18
    // entries are rewritten.
    static const QString kComponentLabels[3] = {QStringLiteral("One component fit"),
                                                QStringLiteral("Two component fit"),
                                                QStringLiteral("Three component fit")};
    RealArray FITQ(101);
    for (int c = 1; c <= components; ++c) {
        const QString& componentLabel = kComponentLabels[c - 1];
        RealArray ARRAY(101, 9);
        Kalvlib4Object lib = Kalvlib4Object::Create();
        const std::int32_t FITERROR =
            FitLifeTable(lib, componentLabel, NSEX, family, CF, c, FITQ, ARRAY);
        lib.Release();

        if (FITERROR != 0) {
            const QString line = MessageOf(LiftbFitMessages(), FITERROR);
            if (!line.isEmpty()) out.print(line);
            continue;
        }
        const int rows = LifeTableRowCount(kFitTableLastAge);
        for (int i = 1; i <= rows; ++i) {
            const bool given = i <= kBestftGroups;
            CsvLine row = DataRow("BESTFT", path, label);
            row.text(entry(g.SexNames, NSEX)).text(entry(g.ModelFamilyNames, family));
            if (family == 0 && given) {
                row.text(patternLabel).text(strChars(pattern[std::size_t(i)]).view());
            } else {
                row.text("N.A.").text("N.A.");
            }
            row.text(entry(g.QOrMNames, dataType));
            if (given) {
                row.text(DefaultText(input[std::size_t(i)]));
            } else {
                row.text("N.A.");
            }
            row.text(componentLabel);
            appendLifeTableRow(row, ARRAY, i, rows);
            out.print(row);
        }
    }
}

}  // namespace kalv::app
