#include "edit/round_off.h"

#include <cmath>

#include "common/message_box.h"
#include "common/numbers.h"
#include "edit/input_box.h"
#include "edit/undo.h"
#include "program/commands.h"

namespace kalv::app {

KALV_BIND_COMMAND(mnuRoundOffSelection, [] { mnuRoundOffSelection_Click(StartEditCommand()); });

namespace {

using namespace round_off_messages;

QString roundOffTrapMessage(const RunError& e) {
    if (e.number() == err::TypeMismatch) return kTypeMismatch;
    return GeneralTrapMessage(
        QStringLiteral(
            "Error handler was activated when menu item \"Round Off Input Data\" was selected,"),
        e);
}

// The places the user chose; -1 when the question was cancelled or left empty.
int askPlaces() {
    for (;;) {
        const QString answer = InputBox(kPrompt, kTitle, QStringLiteral("0"));
        if (answer.isEmpty()) return -1;
        const double places = roundHalfEven(Val(answer));
        if (places >= 0 && places <= 10) return int(places);
        msgBox(kOutOfRange);
    }
}

}  // namespace

double RoundToPlaces(double value, int places) {
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    // Beyond 2^52 every double is already whole at this scale; scaling it could also overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    // Adding zero turns a negative zero into zero, which shows as "0".
    return std::nearbyint(scaled) / scale + 0.0;
}

void mnuRoundOffSelection_Click(const EditTarget& target) {
    RunUnderTrap(
        [&] {
            if (!target.childOpen) return;
            SaveUndoSnapshot(target.worksheet);
            Worksheet& ws = target.ws();
            const CellRange s = ws.SS.Selection();
            const int places = askPlaces();
            if (places < 0) return;
            for (int r = s.Row1; r <= s.Row2; ++r) {
                for (int c = s.Col1; c <= s.Col2; ++c) {
                    if (IsProtectedCell(ws, r, c)) continue;
                    // A text that is no number (a label, a combo item, an empty cell) ends the
                    // walk with a type mismatch.
                    const double value = CDbl(ws.SS.Text(r, c));
                    ws.SS.SetNumber(r, c, RoundToPlaces(value, places));
                }
            }
        },
        roundOffTrapMessage);
}

}  // namespace kalv::app
