// The input box that Round off asks its question with: a prompt, a title and a default answer,
// answered with a text, "" for Cancel. The program shows a Qt dialog; tests install
// RecordedInputBoxes, which records every question and answers from a list.
#pragma once

#include <QString>
#include <deque>
#include <vector>

namespace kalv::app {

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

class InputBoxes {
  public:
    virtual ~InputBoxes() = default;
    // The text typed, "" when the user cancelled.
    virtual QString show(const InputBoxRequest& request) = 0;
};

InputBoxes& inputBoxes();
// nullptr goes back to Qt's dialog.
void installInputBoxes(InputBoxes* boxes);

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText);

// For tests: records every question and answers from `answers` in turn, then with "" (Cancel).
// Installs itself for its lifetime.
class RecordedInputBoxes : public InputBoxes {
  public:
    RecordedInputBoxes();
    ~RecordedInputBoxes() override;
    QString show(const InputBoxRequest& request) override;

    std::vector<InputBoxRequest> shown;
    std::deque<QString> answers;

  private:
    InputBoxes* previous_;
};

}  // namespace kalv::app
