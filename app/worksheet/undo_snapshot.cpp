#include "worksheet/undo_snapshot.h"

#include <QStringList>
#include <array>

#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"

namespace kalv::app {

namespace {

// The back colours kept are those of this fixed window, whatever the grid's size.
constexpr int kColourRows = 50;
constexpr int kColourCols = 10;

// The eleven combo choices the snapshot keeps, in its order.
std::array<std::int32_t*, 11> comboChoices(Worksheet& ws) {
    return {&ws.ComboVariableSex,
            &ws.ComboVariableRegion,
            &ws.ComboVariableOAG,
            &ws.ComboVariableMonth1,
            &ws.ComboVariableMonth2,
            &ws.ComboVariableDataType,
            &ws.ComboVariableFertilityType1,
            &ws.ComboVariableFertilityType2,
            &ws.ComboSelectTable,
            &ws.ComboVariableDataChoice,
            &ws.ComboVariableFertilityTabulation};
}
std::array<std::int32_t*, 11> snapshotChoices(Worksheet& ws) {
    return {&ws.UndoComboIndex1, &ws.UndoComboIndex2,  &ws.UndoComboIndex3, &ws.UndoComboIndex4,
            &ws.UndoComboIndex5, &ws.UndoComboIndex6,  &ws.UndoComboIndex7, &ws.UndoComboIndex8,
            &ws.UndoComboIndex9, &ws.UndoComboIndex10, &ws.UndoComboIndex11};
}

// A step of the snapshot that fails is passed over.
template <class Step>
void guarded(Step&& step) {
    try {
        step();
    } catch (const RunError&) {
    }
}

// A dimension piece: " 59" is 59.
long long wholeNumber(const QString& piece) {
    try {
        return CLng(Val(piece));
    } catch (const RunError&) {
        return -1;
    }
}

bool inGrid(const WorksheetModel& grid, long long row, long long col) {
    return row >= 0 && col >= 0 && row < grid.Rows() && col < grid.Cols();
}

// The pieces of a snapshot string and the dimensions it gives; false when it has fewer than
// four pieces (nothing to restore, silently) and sets `mismatch` when the count disagrees with
// the dimensions.
struct Pieces {
    QStringList list;
    long long rows = 0, cols = 0;
};
bool splitSnapshot(const QString& text, Pieces& p, bool& mismatch) {
    mismatch = false;
    p.list = text.split(u'\r');
    const long long highest = p.list.size() - 1;
    if (highest < 3) return false;
    p.rows = wholeNumber(p.list[0]);
    p.cols = wholeNumber(p.list[1]);
    if (p.rows < 0 || p.cols < 0 || (p.rows + 1) * (p.cols + 1) + 2 != highest) mismatch = true;
    return true;
}

}  // namespace

void RestoreUndoSnapshot(Worksheet& ws) {
    if (ws.UndoString.isEmpty()) return;
    Pieces texts;
    bool mismatch = false;
    if (!splitSnapshot(ws.UndoString, texts, mismatch)) return;
    if (mismatch) {
        msgBox(kUndoDataProblem);
        return;
    }
    // A grid that has fewer rows or columns than when the snapshot was taken gets back the
    // cells it still has.
    for (long long r = 0; r <= texts.rows; ++r) {
        for (long long c = 0; c <= texts.cols; ++c) {
            if (!inGrid(ws.SS, r, c)) continue;
            ws.SS.SetText(int(r), int(c), texts.list[2 + r * (texts.cols + 1) + c]);
        }
    }

    Pieces colours;
    if (!splitSnapshot(ws.UndoBackColor, colours, mismatch)) return;
    if (mismatch) {
        msgBox(kUndoDataProblem);
        return;
    }
    for (long long r = 0; r <= colours.rows; ++r) {
        for (long long c = 0; c <= colours.cols; ++c) {
            if (!inGrid(ws.SS, r, c)) continue;
            const QString& piece = colours.list[2 + r * (colours.cols + 1) + c];
            ws.SS.SetCellBackColor(int(r), int(c), Colour(wholeNumber(piece)));
        }
    }

    const auto live = comboChoices(ws);
    const auto kept = snapshotChoices(ws);
    for (std::size_t i = 0; i < live.size(); ++i) *live[i] = *kept[i];
}

void SaveUndoSnapshot(Worksheet* ws) {
    if (!ws) return;
    const WorksheetModel& grid = ws->SS;
    const int rows = grid.Rows(), cols = grid.Cols();
    guarded([&] { ws->UndoString = Str(rows - 1) + u'\r' + Str(cols - 1) + u'\r'; });
    guarded(
        [&] { ws->UndoBackColor = Str(kColourRows - 1) + u'\r' + Str(kColourCols - 1) + u'\r'; });

    QStringList texts, colours;
    guarded([&] {
        texts.reserve(qsizetype(rows) * cols);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) texts.append(grid.Text(r, c));
        }
    });
    guarded([&] {
        colours.reserve(kColourRows * kColourCols);
        for (int r = 0; r < kColourRows; ++r) {
            for (int c = 0; c < kColourCols; ++c) {
                // A cell outside a smaller grid leaves an empty piece.
                colours.append(inGrid(grid, r, c) ? Str(grid.CellBackColor(r, c)) : QString());
            }
        }
    });
    guarded([&] { ws->UndoString += texts.join(u'\r') + u'\r'; });
    guarded([&] { ws->UndoBackColor += colours.join(u'\r') + u'\r'; });

    const auto live = comboChoices(*ws);
    const auto kept = snapshotChoices(*ws);
    for (std::size_t i = 0; i < live.size(); ++i) *kept[i] = *live[i];
    ws->RestoreCode = 2;
}

}  // namespace kalv::app
