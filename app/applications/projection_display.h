// The PROJCT year display: the population of a projection year by single year of age and in
// five-year groups and, from the second year on, the vital statistics since the year before. The
// run writes the base year; the year selector writes any kept year in the same cells.
#pragma once

#include <cstdint>

#include "applications/projection_results.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

// The number of five-year groups 0-4, 5-9, ... up to the open age group A.
int ProjectionFiveYearGroups(int A);

// What the display keeps whatever year it shows, written by a run: the headings, the ages up to
// the open age group A, the total's label and the columns' number formats.
void WriteProjectionTableFrame(Worksheet& ws, int A);

// Projection year k of the results (its open age group and date label included), headed with
// `year`: the two titles and the values of both tables.
void WriteProjectionYear(Worksheet& ws, const ProjectionRunResults& results, int k,
                         std::int32_t year);

// The vital statistics of year k, headed with the years before `year` and `year`; for the first
// year the block is emptied.
void WriteProjectionVitalStatistics(Worksheet& ws, const ProjectionRunResults& results, int k,
                                    std::int32_t year);

}  // namespace kalv::app
