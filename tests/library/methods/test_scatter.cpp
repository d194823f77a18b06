// The character plot of regression points: where points land, how coincidences and points off the
// grid are reported, the axes, and the refusal of a plot without a scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "report.h"
#include "scatter/scatter.h"
#include "temp_dir.h"

using namespace kalv::test;

namespace {

// The result of one plotting call: whether the library reported a drawn plot, and every line it
// wrote to the report file, read back without line ends.
struct Plot {
    bool drawn = false;
    std::vector<std::string> lines;
};

// Each call gets a fresh temporary directory, so output.res holds only this plot. The inner scope
// ends the ReportFiles object before output.res is read, so the report is read only after the
// object that opened it is gone.
Plot plot(const std::vector<double>& x, const std::vector<double>& y) {
    InTempDir dir;
    Plot p;
    {
        kalv::report::ReportFiles files(1, kalv::report::Files::Report);
        p.drawn = kalv::lib::plotRegressionPoints(x, y);
    }
    std::istringstream in(readFile("output.res"));
    for (std::string line; std::getline(in, line);) p.lines.push_back(line);
    return p;
}

// Grid line r (1 = top) of a plot whose first `warnings` lines are warnings.
const std::string& gridLine(const Plot& p, int r, int warnings = 0) {
    return p.lines.at(static_cast<std::size_t>(warnings + r - 1));
}

// The two characters of cell c of a grid line (16 characters precede the cells).
std::string cell(const std::string& line, int c) {
    // For c = 1 the cell is characters 16 and 17; each later cell is two characters further on. A
    // line that ends before the cell gives an empty string, which never equals two blanks.
    return line.size() >= static_cast<std::size_t>(15 + 2 * c) ? line.substr(14 + 2 * c, 2) : "";
}

// The blank content of a full grid line: 55 cells of two characters.
const std::string kBlankCells(110, ' ');

}  // namespace

// Three points are plotted: two scale points with ages 5 and 10, then the case point with age 15,
// which is why the expected cell reads "15". The cases fit 54 steps across each scale: 0.26 × 54 =
// 14.04 rounds to 14, giving column 15; 0.74 × 54 = 39.96 rounds to 40, which counted up from row
// 55 gives row 15.
TEST(ScatterPlot, PointsLandInTheirCells) {
    // Points in age order 5, 10, 15, ...: XMAX = 1 and YMAX = 1 come from the points themselves.
    struct Case {
        const char* what;
        double x, y;
        int row, column;
    };
    const Case cases[] = {
        {"origin", 0, 0, 55, 1},
        {"largest x in the last column", 1, 0.5, 28, 55},
        {"largest y in the top row", 0.5, 1, 1, 28},
        {"a little below zero still in column 1", -0.02, 0.3, 39, 1},
        {"a little below zero still in row 55", 0.3, -0.02, 55, 17},
        {"rounded to the nearest cell", 0.26, 0.74, 15, 15},
    };
    for (const Case& k : cases) {
        // Names the case in any failure message, since the loop runs every case in one test.
        SCOPED_TRACE(k.what);
        // The scale points sit where no case point can coincide with them.
        const Plot p = plot({1, 0.99, k.x}, {0.98, 1, k.y});
        ASSERT_TRUE(p.drawn);
        // The 55 grid lines and the four lines below them (axis, marks, a blank line and the axis
        // title), with no warning lines above.
        ASSERT_EQ(p.lines.size(), 55u + 4u);
        EXPECT_EQ(cell(gridLine(p, k.row), k.column), "15");
        int found = 0;
        for (int r = 1; r <= 55; ++r)
            for (int c = 1; c <= 55; ++c)
                if (cell(gridLine(p, r), c) != "  ") ++found;
        // Exactly three marked cells, so no point is drawn twice and nothing stray lands on the
        // grid.
        EXPECT_EQ(found, 3);
    }
}

// Point 1 at (0, 1) lands in the top-left cell and point 2 at (1, 0) in the bottom-right cell. A
// one-digit age is right-aligned in its two characters.
TEST(ScatterPlot, AgesRenderInTwoCharacters) {
    const Plot p = plot({0, 1}, {1, 0});
    EXPECT_EQ(cell(gridLine(p, 1), 1), " 5");
    EXPECT_EQ(cell(gridLine(p, 55), 55), "10");
}

// At −0.03 the second and third points fall off the grid, unlike the −0.02 cases above. Their
// warnings come before the grid, so grid lines are read with warnings = 2. The drawn points keep
// the ages of their input order: the fourth point still shows 20.
TEST(ScatterPlot, PointsOffTheGridAreReportedAndNotDrawn) {
    const Plot p = plot({1, -0.03, 0.5, 0.5}, {1, 0.5, -0.03, 0.5});
    ASSERT_TRUE(p.drawn);
    ASSERT_EQ(p.lines.size(), 2u + 55u + 4u);
    EXPECT_EQ(p.lines[0],
              std::string(30, ' ') + "--- WARNING --- POINT 10 FALLS OUTSIDE OF THE GRAPH.");
    EXPECT_EQ(p.lines[1],
              std::string(30, ' ') + "--- WARNING --- POINT 15 FALLS OUTSIDE OF THE GRAPH.");
    EXPECT_EQ(cell(gridLine(p, 1, 2), 55), " 5");
    EXPECT_EQ(cell(gridLine(p, 28, 2), 28), "20");
}

TEST(ScatterPlot, TwoPointsInOneCellAreNoted) {
    // Ages 20 and 25 fall together; the later one is not drawn.
    const Plot p = plot({0, 0.5, 0.2, 0.6, 0.6, 1}, {0.7, 0.2, 0.3, 0.5, 0.5, 1});
    // x = 0.6 gives 32.4 steps, which rounds to 32, so column 33; y = 0.5 gives row 28. Only the
    // earlier age is drawn there.
    EXPECT_EQ(cell(gridLine(p, 28), 33), "20");
    const std::string lead = "    ";
    // The note text starts after the axis star and 40 blank cells, so notes never cover the left
    // part of the grid.
    const std::string notes = std::string(10, ' ') + "*" + std::string(80, ' ');
    EXPECT_EQ(gridLine(p, 46), lead + " " + notes + "  THE FOLLOWING AGES COINCIDE");
    EXPECT_EQ(gridLine(p, 47), lead + " " + notes + "     (MAXIMUM OF 5 LISTED)");
    EXPECT_EQ(gridLine(p, 48), lead + " " + notes + " " + std::string(29, '-'));
    EXPECT_EQ(gridLine(p, 50), lead + " " + notes + " AGE 25 FALLS ON TOP OF AGE 20");
    // The line after the list returns to an ordinary blank grid line.
    EXPECT_EQ(gridLine(p, 51), lead + " " + std::string(10, ' ') + "*" + kBlankCells);
}

TEST(ScatterPlot, FiveCoincidencesAreListedOfSeven) {
    // Eight points in one cell: seven coincidences, each with age 5.
    std::vector<double> x(8, 0.5), y(8, 0.5);
    x.push_back(1);
    y.push_back(1);
    const Plot p = plot(x, y);
    for (int r = 50; r <= 54; ++r) {
        // r = 50 gives age 10 and r = 54 gives age 30. One-digit ages get a leading blank.
        const std::string age = std::to_string(5 * (r - 48));
        const std::string listed =
            "AGE " + std::string(2 - age.size(), ' ') + age + " FALLS ON TOP OF AGE  5";
        EXPECT_EQ(gridLine(p, r).substr(gridLine(p, r).size() - listed.size()), listed);
    }
    for (int r : {49, 55}) EXPECT_EQ(gridLine(p, r).substr(14, 2), " .") << r;
    EXPECT_EQ(gridLine(p, 55).substr(0, 16), "          0.00 .");
}

TEST(ScatterPlot, WithoutCoincidencesTheLowerLinesAreOrdinary) {
    const Plot p = plot({0, 1}, {0, 1});
    for (int r = 46; r <= 54; ++r) {
        if (r == 49) continue;
        EXPECT_EQ(gridLine(p, r), "     " + std::string(10, ' ') + "*" + kBlankCells) << r;
    }
}

TEST(ScatterPlot, AxesCarryTheirScales) {
    // YMAX 18 gives labels in steps of 2. XMAX 0.9 gives bottom marks in steps of 0.10.
    const Plot p = plot({0, 0.9}, {0, 18});
    // Labelled lines every sixth line from YMAX down to 0 in steps of YMAX / 9.
    const char* labels[] = {"18.00", "16.00", "14.00", "12.00", "10.00",
                            " 8.00", " 6.00", " 4.00", " 2.00", " 0.00"};
    for (int i = 0; i < 10; ++i) {
        const std::string& line = gridLine(p, 1 + 6 * i);
        // Characters 5 to 15 hold four blanks, the five-character label, a blank and the tick.
        EXPECT_EQ(line.substr(5, 11), "    " + std::string(labels[i]) + " .") << i;
    }
    // The vertical label, one letter a line from line 19.
    const std::string label = "DEPENDENT VARIABLE";
    for (int r = 19; r <= 36; ++r) EXPECT_EQ(gridLine(p, r)[4], label[r - 19]) << r;
    EXPECT_EQ(gridLine(p, 18)[4], ' ');
    EXPECT_EQ(gridLine(p, 37)[4], ' ');

    std::string axis(110, '*');
    // Ticks sit at characters 1, 13, …, 109 of the axis: ten ticks, one under each mark below.
    for (int i = 1; i < 110; i += 12) axis[i] = '.';
    EXPECT_EQ(p.lines[55], std::string(15, ' ') + "*" + axis);
    // Each mark is padded to twelve characters, matching the tick spacing.
    std::string marks = std::string(8, ' ');
    for (const char* m :
         {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90"})
        marks += std::string(8, ' ') + m;
    EXPECT_EQ(p.lines[56], marks);
    EXPECT_EQ(p.lines[57], "");
    EXPECT_EQ(p.lines[58], std::string(62, ' ') + "INDEPENDENT VARIABLE");
}

// A largest value that is zero, not finite, or absent (no points) stops the plot. The warning
// prints the value in a ten-character field, which fills with stars when the value cannot be
// printed. With no points, the independent variable is the one named.
TEST(ScatterPlot, NoScaleNoPlot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> x, y;
        const char* text;
    };
    const Case cases[] = {
        {"all x at zero", {0, 0}, {1, 2}, "INDEPENDENT VARIABLE IS   0.00000"},
        {"all y at zero", {1, 2}, {0, 0}, "DEPENDENT VARIABLE IS   0.00000"},
        {"x not numbers", {nan, nan}, {1, 2}, "INDEPENDENT VARIABLE IS**********"},
        {"y infinite",
         {1, 2},
         {1, std::numeric_limits<double>::infinity()},
         "DEPENDENT VARIABLE IS**********"},
        {"no points", {}, {}, "INDEPENDENT VARIABLE IS**********"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Plot p = plot(k.x, k.y);
        EXPECT_FALSE(p.drawn);
        // Only the warning is written: no grid and no axes.
        ASSERT_EQ(p.lines.size(), 1u);
        EXPECT_EQ(p.lines[0], std::string(30, ' ') +
                                  "--- WARNING --- NO GRAPH IS DRAWN: THE LARGEST " + k.text);
    }
}
