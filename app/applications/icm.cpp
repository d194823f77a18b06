// ICM: single-year probabilities of dying under age five from q(x,n) of the age groups 0-1,
// 1-5 and 5-10. A title and three values; no combo cells.
#include "applications/layout_helpers.h"
#include "applications/template_frame.h"

namespace kalv::app {

namespace {

using namespace layout;

void LayOutICM(Worksheet& ws) {
    ws.SS.SetColFormat(1, QStringLiteral("0.00000"));
    MakeInput(ws, 1, 1);
    ws.SS.SetText(1, 0, QStringLiteral("TITLE:"));
    Border(ws, 5, 0, 5, 1, 0, 1, 0, 1, 0, 0);
    ws.SS.SetText(5, 0, QStringLiteral("Age Group"));
    ws.SS.SetText(5, 1, QStringLiteral("     q(x,n)"));
    MakeInput(ws, 8, 1, 10, 1);
    ws.SS.SetText(8, 0, QStringLiteral("    0 -   1"));
    ws.SS.SetText(9, 0, QStringLiteral("    1 -   5"));
    ws.SS.SetText(10, 0, QStringLiteral("    5 - 10"));
}

}  // namespace

KALV_APPLICATION_TEMPLATE(ICM, 9, LayOutICM, nullptr);

}  // namespace kalv::app
