// The twenty applications: their codes and short names, the titles and descriptions that the
// application chooser shows, the classification groups it lists them by, and the values every
// application's worksheet template gives the common frame of a new worksheet.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "worksheet/worksheet.h"

namespace kalv::app {

inline constexpr int kApplicationCount = 20;

// Short name of an application code 1..20; "" for any other code.
QString ApplicationShortName(int code);
// Code of a short name (exact, case-sensitive); 0 for any other text.
int ApplicationCode(const QString& shortName);

// The chooser's catalogue, indexed by application code 0..20; entry 0 is "".
QString ApplicationTitle(int code);
QString ApplicationDescription(int code);

// A classification group of the chooser: its option button's caption and its members (codes)
// in display order; the scroll maximum is the number of members.
struct ClassificationGroup {
    QString caption;
    std::vector<int> members;
};
// Groups 1..7 (entry 0 unused).
const ClassificationGroup& Group(int number);
inline constexpr int kGroupCount = 7;

// The short names in the order File New compares them (alphabetical).
const std::array<int, kApplicationCount>& ApplicationsInAlphabeticalOrder();

// What a template gives the common frame of a new worksheet.
struct TemplateFrameValues {
    int code = 0;
    int rows = 0;
    int cols = 0;
    int comboCode = 0;
    int startLowerGrid = 0;
    int protectedLastRow = 0;  // shaded rows 1..protectedLastRow, every column
    QString captionLiteral;    // "Selected application is " and the padded name and " ("
    QString description;       // the worksheet's one-line description
    // The combo members the template sets to -1.
    std::vector<std::int32_t Worksheet::*> resetMembers;
};
// Values of application code 1..20.
const TemplateFrameValues& FrameValues(int code);

}  // namespace kalv::app
