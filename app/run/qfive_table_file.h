// "qtables.txt", the fixed-column file of model tables that the QFIVE run hands unchanged to
// the model-calculation component: a first line whose characters 1 to 3 count the header lines
// after it, then nine family blocks, each a count line N and two runs of N table lines.
#pragma once

#include <QString>
#include <cstdint>

#include "kalv/platform/safearray.h"
#include "run/library_object.h"

namespace kalv::app {

inline const QString kQtabFileName = QStringLiteral("qtables.txt");

// The file as the component takes it.
struct QfiveTables {
    QfiveTables();

    // NQTAB(j): the line count of family block j = 1 to 9.
    IntegerArray NQTAB;
    // QTAB(i, k, j, r): field k = 1 to 8 of table line i = 1 to 100 of run r = 1 to 3 of block
    // j, first index fastest. Run 3 is never filled.
    com::SafeArrayOf<double> QTAB;

    // Element (i, k, j, r), all from 1; raises 9 outside the extents.
    double& qtab(int i, int k, int j, int r);
};

// Reads ProgramFolder & "qtables.txt" anew, or the shipped copy where the program folder holds
// none (ReadModelTableFile). Numbers follow the number-prefix rule, so a field or
// count line without a number reads 0; counts are rounded halves to even. Raises 53 when there
// is no file, 62 when it ends before the lines the counts call for, 9 for a run of more than
// 100 lines and 6 for a count beyond the 4-byte range.
QfiveTables LoadQtab();

}  // namespace kalv::app
