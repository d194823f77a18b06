// Records each message a run shows together with the grid's top row and left column at that
// moment, so a test sees which input the run brought into view before telling the user.
#pragma once

#include <QString>
#include <vector>

#include "common/message_box.h"
#include "worksheet/worksheet.h"

namespace kalv::test {

class ViewAtMessage : public app::MessageBoxes {
  public:
    explicit ViewAtMessage(const app::Worksheet& ws) : ws_(ws), previous_(&app::messageBoxes()) {
        app::installMessageBoxes(this);
    }
    ~ViewAtMessage() override { app::installMessageBoxes(previous_); }
    ViewAtMessage(const ViewAtMessage&) = delete;
    ViewAtMessage& operator=(const ViewAtMessage&) = delete;

    app::Answer show(const app::MessageBoxRequest& r) override {
        prompts.push_back(r.prompt);
        tops.push_back(ws_.SS.TopRow());
        lefts.push_back(ws_.SS.LeftCol());
        return app::Answer::OK;
    }
    // Whether, at the only message, the cell lay among the first rows and columns shown.
    bool cellInView(int row, int col) const {
        return tops.size() == 1 && tops[0] <= row && row <= tops[0] + 10 && lefts[0] <= col &&
               col <= lefts[0] + 3;
    }

    std::vector<QString> prompts;
    std::vector<int> tops, lefts;

  private:
    const app::Worksheet& ws_;
    app::MessageBoxes* previous_;
};

// The user picks the item at a position (from 0) of a combo cell's list.
inline void ChooseItem(app::Worksheet& ws, int row, int col, int index) {
    ws.SS.Select(row, col);
    if (!ws.SS.EditCell()) return;
    ws.SS.ChooseComboItem(index);
}

}  // namespace kalv::test
