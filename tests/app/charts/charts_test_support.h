// What the chart tests share: one offscreen application, a worksheet without a window whose
// cells a test fills, the message boxes recorded and the row-or-column question answered from
// a script.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <cmath>
#include <deque>
#include <ostream>

#include "charts/chart_component.h"
#include "charts/chart_frame.h"
#include "charts/frm_tgraph_display.h"
#include "common/message_box.h"
#include "program/commands.h"
#include "worksheet/worksheet.h"
#include "../qt_application.h"

namespace kalv::app::test {

using kalv::test::application;

enum class Answer { Columns, Rows, CloseBox };

class ChartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        ws.SS.SetRows(50);
        ws.SS.SetCols(20);
        SetRowColQuestion([this] {
            ++questions;
            const Answer a = answers.empty() ? Answer::Columns : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (a == Answer::Rows) chartState().SeriesByColumns = false;
            if (a == Answer::Columns) chartState().SeriesByColumns = true;
        });
    }
    void TearDown() override {
        SetRowColQuestion(nullptr);
        unloadForm(Form::frmTGraphDisplay);
    }

    // A selection made from (row, col) to (rowSel, colSel).
    void select(int row, int col, int rowSel, int colSel) {
        ws.SS.Select(row, col);
        ws.SS.ExtendSelection(rowSel, colSel);
    }
    // Fills rows r0.. and columns c0.. with the texts, row by row.
    void fill(int r0, int c0, std::initializer_list<std::initializer_list<const char*>> rows) {
        int r = r0;
        for (const auto& row : rows) {
            int c = c0;
            for (const char* text : row) ws.SS.SetText(r, c++, QString::fromUtf8(text));
            ++r;
        }
    }
    EditTarget target() { return TargetOf(ws); }

    // A population of `groups` five-year age groups (up to 19, 0 to 90+) from `row` down: the
    // ages 0, 5, ... in column 1, males and females in 2 and 3, and a probability of dying that
    // rises with age in 4.
    void fillPopulation(int row, int groups) {
        static const int males[] = {6120, 5830, 5510, 5240, 4980, 4650, 4300, 3920, 3510, 3080,
                                    2640, 2200, 1770, 1360, 980,  640,  360,  190,  80};
        static const int females[] = {5900, 5640, 5350, 5110, 4890, 4600, 4290, 3950, 3590, 3210,
                                      2820, 2410, 2010, 1620, 1250, 900,  580,  390,  150};
        for (int i = 0; i < groups && i < 19; ++i) {
            ws.SS.SetText(row + i, 1, QString::number(5 * i));
            ws.SS.SetText(row + i, 2, QString::number(males[i]));
            ws.SS.SetText(row + i, 3, QString::number(females[i]));
            ws.SS.SetText(row + i, 4, QString::number(0.0021 * std::exp(0.425 * i), 'g', 5));
        }
    }

    static TChart* chart() {
        frmTGraphDisplay* w = LoadedChartWindow();
        return w ? w->TChart1 : nullptr;
    }
    static std::vector<double> ys(const ChartSeries& s) {
        std::vector<double> out;
        for (const ChartPoint& p : s.points) out.push_back(p.y);
        return out;
    }
    static std::vector<double> xs(const ChartSeries& s) {
        std::vector<double> out;
        for (const ChartPoint& p : s.points) out.push_back(p.x);
        return out;
    }

    Worksheet ws;
    RecordedMessageBoxes boxes;
    std::deque<Answer> answers;
    int questions = 0;
};

inline const QString kBlanks17 = QString(17, u' ');

}  // namespace kalv::app::test
