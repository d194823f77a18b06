// A message box that no test answers would wait for a click forever, and the test program with
// it. Every box a test has not asked for (by recording the boxes itself) fails the test and is
// answered with its first button.
#pragma once

#include <gtest/gtest.h>

#include "common/message_box.h"

namespace kalv::test {

class UnexpectedMessageBoxes : public app::RecordedMessageBoxes {
  public:
    app::Answer show(const app::MessageBoxRequest& request) override {
        ADD_FAILURE() << "unexpected message box: " << request.prompt.toStdString();
        return RecordedMessageBoxes::show(request);
    }
};
// Installed before any test starts, so the boxes a test records sit above it.
inline UnexpectedMessageBoxes unexpectedMessageBoxes;

}  // namespace kalv::test
