// The model-family result tables that the WIDOW and ORPHAN runs end with: for every age group of
// the respondents and each of the nine model families 1-9, the life expectancies at age 20 and
// at birth that correspond to the estimated adult survivorship (the estimation method's), and
// the probabilities of dying between ages 15 and 60 and between 15 and 50 of the model life
// table with that life expectancy at age 20 (the run's own, one MATCH call per cell).
//
//     FamilyProbabilities p = MatchFamilyLifeTables(lib, LABEL, 3 - NSEX, 8, AE20, IGLNUM, ws);
//     ... the estimation method again, so that "output.res" holds its report ...
//     SetFamilyTableFormats(ws, layout);
//     WriteFamilyResultTables(ws, layout, estimates, p);
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "kalv/platform/bstr.h"
#include "run/library_object.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// Where and under which texts the two runs lay their tables out.
struct FamilyTableLayout {
    int n = 8;         // age groups 1 to n
    int f = 1;         // the first group shown
    int A = 9;         // first column of the life-expectancy table
    int B = 22;        // first column of the probability table (A + 13)
    int AgeBase = 15;  // group i opens at age AgeBase + 5i

    int LifeTitleCol = 15;
    QString LifeTitle;
    QString LifeUpperHeading;      // (7, A)
    QString LifeLowerHeading;      // (18, A)
    QString ReferenceDateHeading;  // (4, C + 1) of both tables

    int ProbTitleCol = 28;
    QString ProbTitle;
    QString ProbUpperHeading;  // (7, B)
    QString ProbLowerHeading;  // (18, B)
    int NoteRow = 27;

    // Overwrites the reference dates that cannot be trusted in the table whose first column is
    // C, after its body is written; none when empty.
    std::function<void(Worksheet&, int C)> MaskDates;
};

// What the estimation method returned (extents n and (n, 9)) and the decimal reference date of
// each group, element i for group i.
struct FamilyEstimates {
    const RealArray& AE20;
    const RealArray& AE0;
    const IntegerArray& IGLNUM;
    const IntegerArray& IYR;
    const IntegerArray& IMNREF;
    std::array<double, 9> DecimalDate{};
};

// The two probabilities of dying per group i (1 to 8) and family t (1 to 9); none for a cell
// without a model table (flagged by the estimation method, or MATCH left no table to read).
struct FamilyProbabilities {
    std::array<std::array<std::optional<double>, 10>, 9> ProbDying15to60{};
    std::array<std::array<std::optional<double>, 10>, 9> ProbDying15to50{};
};

// One MATCH call per group 1..n and family 1..9 whose IGLNUM is 0: the table of family t and
// sex `tableSex` whose e(20) is AE20(i, t). MATCH's own error code is not looked at; its
// report replaces "output.res" at every call. The tables of the last call become the
// worksheet's match results.
FamilyProbabilities MatchFamilyLifeTables(Kalvlib4Object& lib, com::BStr& LABEL, int tableSex,
                                          int n, const RealArray& AE20, const IntegerArray& IGLNUM,
                                          const Worksheet& ws);

// The display formats of both tables' columns; set before any of their values is written.
void SetFamilyTableFormats(Worksheet& ws, const FamilyTableLayout& layout);

// The life-expectancy table, its date masking, then the probability table and its masking.
void WriteFamilyResultTables(Worksheet& ws, const FamilyTableLayout& layout,
                             const FamilyEstimates& estimates,
                             const FamilyProbabilities& probabilities);

}  // namespace kalv::app
