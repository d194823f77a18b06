// The regression points of the growth-balance methods (PRESTO, CENCT) drawn with characters into
// the report: a grid of 55 by 55 cells, each point shown as the two-digit exact age it belongs
// to, the dependent variable upwards and the independent variable to the right, both axes
// starting at zero.
#pragma once

#include <span>

namespace kalv::lib {

// Writes the plot of the points (x[i], y[i]) into the open report after the title that the
// caller has written; point i (counted from 0) is labelled with the age 5(i+1). The scales run
// from 0 to the largest x and the largest y. When either largest value is 0 or not a number
// there is no scale: a warning stands in place of the plot and the result is false.
bool plotRegressionPoints(std::span<const double> x, std::span<const double> y);

}  // namespace kalv::lib
