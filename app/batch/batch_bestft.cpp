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
#include "common/run_error.h"
#include "run/library_object.h"
#include "run/life_table_messages.h"
#include "run/model_table_file.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

constexpr int kGroups = 18;
constexpr int kDivisionByZero = 11;

// The first 18 values of the next list line; the others 0.
std::array<double, kGroups + 1> readEighteen() {
    std::array<double, kGroups + 1> values{};
    const std::int32_t n = std::min(ReadBatchNumbers(), kGroups);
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
    for (int k = 1; k <= kGroups; ++k) nonZero += input[std::size_t(k)] != 0 ? 1 : 0;
    const int components = std::min(nonZero, 3);

    RealArray QXMX(kGroups), AVE(kGroups), CF(3, kGroups);
    for (int k = 1; k <= kGroups; ++k) {
        QXMX(k) = input[std::size_t(k)];
        AVE(k) = pattern[std::size_t(k)];
    }
    std::int32_t NREG = family;

    // A New family: the closest level of the model table becomes the pattern.
    if (family >= 10) {
        auto MODTAB3 = std::make_unique<mltqma::Modtab3>();
        mltqma::LoadModtab3(*MODTAB3);
        const int f = family - 9;
        int best = 1;
        double bestSum = 0;
        for (int L = 1; L <= 81; ++L) {
            double sum = 0;
            for (int k = 1; k <= kGroups; ++k) {
                const double v = input[std::size_t(k)];
                if (v == 0) continue;
                const double model = (*MODTAB3)(dataType + 1, NSEX, f, L, k);
                if (model == 0) raiseError(kDivisionByZero);
                const double d = v / model - 1;
                sum += d * d;
            }
            if (L == 1 || sum < bestSum) {
                best = L;
                bestSum = sum;
            }
        }
        NREG = 0;
        for (int k = 1; k <= kGroups; ++k) AVE(k) = (*MODTAB3)(1, NSEX, f, best, k);
        if (dataType == 1) {
            for (int k = 1; k <= kGroups; ++k) {
                const double m = QXMX(k);
                if (m == 0) continue;
                const double n = k == 1 ? 1 : (k == 2 ? 4 : 5);
                const double a = (*MODTAB3)(3, NSEX, f, best, k);
                QXMX(k) = n * m / (1 + (n - a) * m);
            }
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
        FITQ(1) = roundHalfEven(CF(c, 1), 5);
        FITQ(2) = roundHalfEven(CF(c, 2), 5);
        for (int k = 3; k <= kGroups; ++k) FITQ(LifeTableArrayRow(k)) = roundHalfEven(CF(c, k), 5);

        std::int32_t NFIN = 85;
        if (family == 0) {
            NFIN = 55;
            for (int e = 96; e >= 51; e -= 5) {
                if (FITQ(e) != 0) {
                    NFIN = e + 4;
                    break;
                }
            }
        }

        RealArray ARRAY(101, 9);
        com::BStr FITLABEL = StringArgument(componentLabel);
        std::int32_t NPG = 0, NUMOUT = 100, NTYPE = 1, FITNPLT = 2, FITIOPENF = 1, FITERROR = 0;
        Kalvlib4Object lib = Kalvlib4Object::Create();
        CheckCall(lib->LIFTB(FITLABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &FITNPLT,
                             FITQ.ref(), ARRAY.ref(), &FITIOPENF, &FITERROR));
        lib.Release();

        if (FITERROR != 0) {
            const QString line = MessageOf(LiftbFitMessages(), FITERROR);
            if (!line.isEmpty()) out.print(line);
            continue;
        }
        const int rows = LifeTableRowCount(NUMOUT);
        for (int i = 1; i <= rows; ++i) {
            const bool given = i <= kGroups;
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
