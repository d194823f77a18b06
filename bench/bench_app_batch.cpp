// Speed of the merged batch command on 1,000 LIFTB data sets (target: at least 10,000 data sets
// a second), with the library made in-process and the dialogs and message boxes answered by
// recorders. Beside it, for comparison: the same 1,000 library calls alone (object, call with
// its report, release: the floor of any batch run), and the 22 CSV rows of one LIFTB table
// formatted by the earlier path (a QString per field through Str, joined, then converted) and by
// the rows built straight into the file's bytes.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <filesystem>
#include <string>

#include "batch/batch_commands.h"
#include "batch/batch_output.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "run/library_object.h"
#include "server_state.h"
#include "program/globals.h"
#include "temp_dir.h"

namespace {

using namespace kalv;

constexpr int kDataSets = 1000;

const char* const kMaleQ =
    ".045,.011,.0034,.00364,.00402,.00462,.00559,.00712,.00955,.01342,.01953,.0292,.04438,"
    ".06807,.10457,.15976,.24069,.35375,.50005,.66776,.82665";

// A temporary data folder and the library object made without the registry.
struct Setting {
    Setting() {
        app::Globals& g = app::globals();
        app::fillLabelTables(g);
        g.ProgramFolder = folder() + u'/';
        g.DataFolder = g.ProgramFolder;
        app::SetKalvlib4Factory(
            [](void** object) { return lib::createKalvlib4Object(app::kIidKalvlib4, object); });
    }
    ~Setting() { app::SetKalvlib4Factory({}); }
    QString folder() const { return QString::fromStdString(dir.path().string()); }
    test::InTempDir dir;
};

// One data file of LIFTB data sets of male q(x,n), each with its own title.
QString liftbDataFile(const Setting& setting) {
    std::string text;
    for (int i = 1; i <= kDataSets; ++i) {
        text +=
            "Version=            KALVENO 4.3\r\nApplication name=   LIFTB\r\n"
            "When last updated=  12 December 2026\r\nComments =          \r\n"
            "Grid Cells=         \r\n";
        text += "Title=              Males " + std::to_string(i) + "\r\n";
        text += "Type of data=       1\r\nGender Code=        1\r\nOutput open age grp=0\r\n";
        text += std::string("Data=               ") + kMaleQ + "\r\n";
    }
    const QString path = setting.folder() + QStringLiteral("/liftb.kvl");
    test::writeFile(path.toStdString(), text);
    return path;
}

void BM_BatchMergedLiftb(benchmark::State& state) {
    Setting setting;
    const QString data = liftbDataFile(setting);
    const QString output = setting.folder() + QStringLiteral("/merged.csv");
    app::RecordedFileDialogs dialogs;
    app::RecordedMessageBoxes boxes;
    for (auto _ : state) {
        dialogs.choose({data});
        dialogs.choose({output});
        app::RunBatchMerged();
    }
    const std::uintmax_t size = std::filesystem::file_size(output.toStdString());
    if (size < 1000u * kDataSets || boxes.shown.size() != std::size_t(state.iterations())) {
        state.SkipWithError("the run did not write every data set");
    }
    state.SetItemsProcessed(state.iterations() * kDataSets);
}

// The male table of the data sets above, as the library returns it.
app::RealArray liftbTable() {
    app::RealArray QXMX(101), ARRAY(101, 9);
    const QStringList q = QString::fromLatin1(kMaleQ).split(u',');
    QXMX(1) = app::Val(q[0]);
    QXMX(2) = app::Val(q[1]);
    for (int j = 3; j <= 21; ++j) QXMX(5 * j - 9) = app::Val(q[j - 1]);
    app::Kalvlib4Object lib = app::Kalvlib4Object::Create();
    com::BStr LABEL = app::StringArgument(QStringLiteral("Males"));
    std::int32_t NPG = 0, NFIN = 100, NUMOUT = 100, NTYPE = 1, NSEX = 1, NPLT = 0, IOPENF = 1,
                 IERROR = 0;
    app::CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT, QXMX.ref(),
                              ARRAY.ref(), &IOPENF, &IERROR));
    lib.Release();
    return ARRAY;
}

void BM_LiftbLibraryCallsAlone(benchmark::State& state) {
    Setting setting;
    app::RealArray QXMX(101);
    const QStringList q = QString::fromLatin1(kMaleQ).split(u',');
    for (auto _ : state) {
        for (int i = 0; i < kDataSets; ++i) {
            QXMX(1) = app::Val(q[0]);
            QXMX(2) = app::Val(q[1]);
            for (int j = 3; j <= 21; ++j) QXMX(5 * j - 9) = app::Val(q[j - 1]);
            app::RealArray ARRAY(101, 9);
            app::Kalvlib4Object lib = app::Kalvlib4Object::Create();
            com::BStr LABEL = app::StringArgument(QStringLiteral("Males"));
            std::int32_t NPG = 0, NFIN = 100, NUMOUT = 100, NTYPE = 1, NSEX = 1, NPLT = 0,
                         IOPENF = 1, IERROR = 0;
            app::CheckCall(lib->LIFTB(LABEL.slot(), &NPG, &NFIN, &NUMOUT, &NTYPE, &NSEX, &NPLT,
                                      QXMX.ref(), ARRAY.ref(), &IOPENF, &IERROR));
            lib.Release();
            benchmark::DoNotOptimize(ARRAY(1, 3));
        }
    }
    state.SetItemsProcessed(state.iterations() * kDataSets);
}

// The earlier formatting: every field a QString of its own, the row joined and converted.
QByteArray earlierRows(const app::RealArray& table, const QString& path) {
    auto quoted = [](const QString& text) { return u'"' + text + u'"'; };
    auto number = [](double value, int decimals) {
        return app::Str(app::roundHalfEven(value, decimals));
    };
    constexpr int rows = 22;
    QString text;
    for (int j = 1; j <= rows; ++j) {
        const int k = j <= 2 ? j : 5 * j - 9;
        QStringList row = {quoted(QStringLiteral("LIFTB")),
                           quoted(path),
                           quoted(QStringLiteral("Males")),
                           quoted(QStringLiteral("Males")),
                           quoted(QStringLiteral("q(x,n)")),
                           quoted(number(table(k, 2), 5)),
                           quoted(QStringLiteral("Same as input data")),
                           app::Str(k - 1),
                           number(table(k, 1), 5),
                           number(table(k, 2), 5),
                           number(table(k, 3), 0),
                           number(table(k, 4), 0),
                           number(table(k, 5), 0),
                           j == rows ? QString() : number(table(k, 6), 5),
                           number(table(k, 7), 0),
                           number(table(k, 8), 3),
                           number(table(k, 9), 3)};
        if (j <= 6) {
            row << quoted(QStringLiteral("q(0,5)=")) << number(1 - table(6, 3) / table(1, 3), 5);
        } else {
            row << QStringLiteral("\"\"") << QString();
        }
        text += row.join(u',');
        text += QStringLiteral("\r\n");
    }
    return app::toFileText(text);
}

// The same rows built in the file's bytes.
std::string csvLineRows(const app::RealArray& table, const QString& path) {
    constexpr int rows = 22;
    std::string bytes;
    app::CsvLine lead = app::DataRow("LIFTB", path, u"Males");
    lead.text("Males").text("q(x,n)");
    for (int j = 1; j <= rows; ++j) {
        const int k = j <= 2 ? j : 5 * j - 9;
        app::CsvLine row;
        row.fields(lead)
            .text(app::roundedStrChars(table(k, 2), 5).view())
            .text("Same as input data");
        app::appendLifeTableRow(row, table, j, rows);
        bytes += row.bytes();
        bytes += "\r\n";
    }
    return bytes;
}

// The rows of the table above formatted for 1,000 data sets by one of the two paths.
template <class Rows>
void formatRows(benchmark::State& state, Rows rows) {
    Setting setting;
    const app::RealArray table = liftbTable();
    const QString path = setting.folder() + QStringLiteral("/liftb.kvl");
    for (auto _ : state) {
        for (int i = 0; i < kDataSets; ++i) benchmark::DoNotOptimize(rows(table, path));
    }
    state.SetItemsProcessed(state.iterations() * kDataSets);
}

void BM_LiftbRowsEarlierFormatting(benchmark::State& state) { formatRows(state, earlierRows); }
void BM_LiftbRowsInFileBytes(benchmark::State& state) { formatRows(state, csvLineRows); }

BENCHMARK(BM_BatchMergedLiftb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftbLibraryCallsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftbRowsEarlierFormatting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftbRowsInFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace
