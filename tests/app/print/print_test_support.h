// What the printing tests share: one QApplication without a screen, the state that worksheets
// laid out by their templates need, and PDF output read back (pdf_output.h).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <ostream>

#include "applications/template_frame.h"
#include "pdf_output.h"
#include "shell/globals.h"
#include "worksheet/tab_order.h"
#include "worksheet/worksheet.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kalv::app::test {

inline QApplication& application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kalveno-print-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing it down among the other statics at exit crashes in Qt.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// The state start-up and the main window's load leave for the templates and the printing.
inline void startProgram() {
    Globals& g = globals();
    fillLabelTables(g);
    g.DataFolder = QStringLiteral("/data/");
    g.CurrentInputFile = QStringLiteral("/data/Untitled.KVL");
    BuildTabOrderTable();
}

}  // namespace kalv::app::test
