// What the tests of the BENHR, STABLE and PRESTO runs share: the scroll position at each message
// (the input to fix must be in view when the message shows), and array elements of the
// recording library's calls by their 1-based indices.
#pragma once

#include <QString>
#include <span>
#include <vector>

#include "common/message_box.h"
#include "fake_kalvlib4.h"
#include "worksheet/worksheet.h"

namespace kalv::test {

class ScrollAtMessage : public app::MessageBoxes {
  public:
    explicit ScrollAtMessage(const app::Worksheet& ws) : ws_(ws), previous_(&app::messageBoxes()) {
        app::installMessageBoxes(this);
    }
    ~ScrollAtMessage() override { app::installMessageBoxes(previous_); }
    ScrollAtMessage(const ScrollAtMessage&) = delete;
    ScrollAtMessage& operator=(const ScrollAtMessage&) = delete;

    app::Answer show(const app::MessageBoxRequest& r) override {
        prompts.push_back(r.prompt);
        tops.push_back(ws_.SS.TopRow());
        lefts.push_back(ws_.SS.LeftCol());
        return app::Answer::OK;
    }

    std::vector<QString> prompts;
    std::vector<int> tops, lefts;

  private:
    const app::Worksheet& ws_;
    app::MessageBoxes* previous_;
};

// Element (i, j) of a two-dimensional real array of `rows` rows, as a script sees it.
inline double& element(std::span<double> a, int rows, int i, int j) {
    return a[static_cast<std::size_t>((i - 1) + rows * (j - 1))];
}

}  // namespace kalv::test
