// UNABR: graduation of observed q(x,n) for the eighteen age groups 0-1, 1-5, 5-10, ... 80-85.
// A title and eighteen values; no combo cells.
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutUNABR(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    Border(ws, 3, 0, 4, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(4, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(3, 1, QStringLiteral(" Observed"));
    ws.SS.SetText(4, 1, QStringLiteral("     q(x,n)"));
    MakeInput(ws, 6, 1, 23, 1);
    ws.SS.SetText(6, 0, QStringLiteral("     0 -   1"));
    ws.SS.SetText(7, 0, QStringLiteral("     1 -   5"));
    ws.SS.SetText(8, 0, QStringLiteral("     5 - 10"));
    for (int r = 9; r <= 23; ++r) {
        const int a = 5 * (r - 7);
        ws.SS.SetText(r, 0, QStringLiteral("   %1 - %2").arg(a).arg(a + 5));
    }
}

}  // namespace

KALV_APPLICATION_TEMPLATE(UNABR, 16, LayOutUNABR, nullptr);

}  // namespace kalv::app
