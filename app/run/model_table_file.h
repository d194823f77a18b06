// The model-life-table file "MLTQMA.csv" of the program folder: for the nine New families,
// both sexes and 81 levels, the q(x,n), m(x,n) and a(x,n) of 21 age groups (0-1, 1-5, 5-10,
// ..., 95-100), one block after the other. Every run that needs it reads it, and parses it again
// only where it changed (ModelTableCache).
//
// Lines 1 and 2 are headings; the line of (block b, sex s, family f, level L) is
// 2 + 1458 (b - 1) + 729 (s - 1) + 81 (f - 1) + L, and its fields 5 to 25 hold groups 1 to 21.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "kalv/platform/safearray.h"

// In a namespace of its own: the CORMOR and TIMSER runs keep a block-1 reader of theirs.
namespace kalv::app::mltqma {

// The file's name in the program folder.
inline const QString kModelTableFileName = QStringLiteral("MLTQMA.csv");

// MODTAB: the q(x,n) block as the model-calculation component takes it, (sex 1-2, family 1-9,
// level 1-100, group 1-21), first index fastest; levels 82 to 100 are 0.
class Modtab {
  public:
    static constexpr int kSexes = 2, kFamilies = 9, kLevels = 100, kGroups = 21;
    Modtab();
    // Raises 9 outside the extents.
    double& operator()(int s, int f, int L, int k);
    double operator()(int s, int f, int L, int k) const;
    std::span<double> elements() const { return array_.data(); }
    com::SAFEARRAY** ref() { return array_.ref(); }

  private:
    std::size_t offset(int s, int f, int L, int k) const;
    com::SafeArrayOf<double> array_;
};

// MODTAB3: the three blocks (block 1-3: q(x,n), m(x,n), a(x,n); sex 1-2; family 1-9;
// level 1-81; group 1-21). It stays inside the BESTFT run.
class Modtab3 {
  public:
    static constexpr int kBlocks = 3, kSexes = 2, kFamilies = 9, kLevels = 81, kGroups = 21;
    Modtab3() : values_(std::size_t(kBlocks) * kSexes * kFamilies * kLevels * kGroups) {}
    // Raises 9 outside the extents.
    double& operator()(int b, int s, int f, int L, int k);
    double operator()(int b, int s, int f, int L, int k) const;

  private:
    std::size_t offset(int b, int s, int f, int L, int k) const;
    std::vector<double> values_;
};

// The number of filled levels handed on with MODTAB.
inline constexpr std::int32_t kModelTableLevels = 81;

// The block-1 load: q(x,n) of ProgramFolder + "MLTQMA.csv" (or of the shipped copy where the
// program folder holds none: ReadModelTableFile) into MODTAB. The two loads raise
// 53 when there is no file, 62 when it ends before the last line needed, 9 for a data line of
// fewer than 25 fields and 13 for a value field that is empty or not a number.
void LoadModtab(Modtab& MODTAB, std::int32_t& NLEVEL);
// The three-block load into MODTAB3.
void LoadModtab3(Modtab3& MODTAB3);

}  // namespace kalv::app::mltqma
