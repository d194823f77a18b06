/*
 * Routes every input box through one replaceable InputBoxes object. inputBoxes returns the
 * installed object, or else a Qt-dialog implementation kept for the program's life.
 * RecordedInputBoxes installs itself on construction and puts back whatever was installed before
 * on destruction, so nested recorders unwind in reverse order.
 */
#include "edit/input_box.h"

#include <QInputDialog>

#include "common/message_box.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

namespace {

class QtInputBoxes : public InputBoxes {
  public:
    QString show(const InputBoxRequest& request) override {
        // The prompt's line breaks are bare carriage returns, which a Qt label does not break at.
        QString prompt = request.prompt;
        prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Done after the CR LF pairs are replaced, so each pair gives one line break, not two.
        prompt.replace(u'\r', u'\n');
        bool ok = false;
        const QString answer = QInputDialog::getText(
            globals().MainForm, request.title.isEmpty() ? kAppTitle : request.title, prompt,
            QLineEdit::Normal, request.defaultText, &ok);
        // Cancel and an empty typed answer both come back as "", so callers cannot tell them
        // apart.
        return ok ? answer : QString();
    }
};

InputBoxes*& installedInputBoxes() {
    static InputBoxes* boxes = nullptr;
    return boxes;
}

}  // namespace

InputBoxes& inputBoxes() {
    static QtInputBoxes qt;
    return installedInputBoxes() ? *installedInputBoxes() : qt;
}

void installInputBoxes(InputBoxes* boxes) { installedInputBoxes() = boxes; }

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return inputBoxes().show({prompt, title, defaultText});
}

RecordedInputBoxes::RecordedInputBoxes() : previous_(installedInputBoxes()) {
    installInputBoxes(this);
}
RecordedInputBoxes::~RecordedInputBoxes() { installInputBoxes(previous_); }

QString RecordedInputBoxes::show(const InputBoxRequest& request) {
    shown.push_back(request);
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace kalv::app
