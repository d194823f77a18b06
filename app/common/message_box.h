// Every message box of the program goes through one interface, so that tests can answer the
// boxes and read their exact texts. The program shows Qt message boxes; a test installs
// RecordedMessageBoxes for its scope.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace kalv::app {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No, Retry };

// The application title, used as a box's title when none is given.
inline const QString kAppTitle = QStringLiteral("KALVENO4");

struct MessageBoxRequest {
    QString prompt;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    QString title;  // kAppTitle when empty
    // The button that Return presses; the box's first button when empty.
    std::optional<Answer> defaultButton;
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(const MessageBoxRequest& request) = 0;
};

// The boxes in use: the installed ones, else Qt's.
MessageBoxes& messageBoxes();
// nullptr goes back to Qt's boxes.
void installMessageBoxes(MessageBoxes* boxes);

Answer msgBox(const QString& prompt, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = {}, std::optional<Answer> defaultButton = {});

// For tests: records every box and answers from `answers` in turn; when they run out it answers
// with the box's first button (OK or Yes). Installs itself for its lifetime.
class RecordedMessageBoxes : public MessageBoxes {
  public:
    RecordedMessageBoxes();
    ~RecordedMessageBoxes() override;
    Answer show(const MessageBoxRequest& request) override;

    std::vector<MessageBoxRequest> shown;
    std::deque<Answer> answers;
    // The prompts alone, in order.
    std::vector<QString> prompts() const;

  private:
    MessageBoxes* previous_;
};

}  // namespace kalv::app
