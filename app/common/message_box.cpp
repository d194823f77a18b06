/*
 * Shows message boxes through a replaceable MessageBoxes object. msgBox packs its arguments into a
 * request and hands it to messageBoxes(), which returns the installed object or else a Qt-backed
 * default. The Qt version maps the request's icon and button set onto a QMessageBox. It then maps
 * the clicked standard button back to an Answer through the same table it used to set the default
 * button. RecordedMessageBoxes installs itself for its lifetime, records each request, and answers
 * from a queue, falling back to a fixed answer for each button set.
 */
#include "common/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace kalv::app {

namespace {

// Prompts break their lines with a carriage return (alone or before a line feed), as the
// system's boxes show them; Qt's labels break only at a line feed.
QString displayedPrompt(QString prompt) {
    // CR LF is replaced first so that it becomes one line break: "a\r\nb" gives "a\nb", whereas
    // replacing the lone '\r' first would give "a\n\nb".
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    prompt.replace(u'\r', u'\n');
    return prompt;
}

// Each answer and the Qt button that gives it.
struct AnswerButton {
    Answer answer;
    QMessageBox::StandardButton button;
};
// This one table serves both for setting the default button and for reading back the click; an
// Answer missing here can neither be the default nor come back from a click.
constexpr AnswerButton kAnswerButtons[] = {
    {Answer::OK, QMessageBox::Ok},       {Answer::Cancel, QMessageBox::Cancel},
    {Answer::Yes, QMessageBox::Yes},     {Answer::No, QMessageBox::No},
    {Answer::Retry, QMessageBox::Retry},
};

class QtMessageBoxes : public MessageBoxes {
  public:
    Answer show(const MessageBoxRequest& r) override {
        QMessageBox box(QApplication::activeWindow());
        // An empty title falls back to kAppTitle.
        box.setWindowTitle(r.title.isEmpty() ? kAppTitle : r.title);
        box.setText(displayedPrompt(r.prompt));
        // A message may name a file or a command to type: its text can be selected and copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        switch (r.icon) {
            case Icon::None:
                box.setIcon(QMessageBox::NoIcon);
                break;
            case Icon::Critical:
                box.setIcon(QMessageBox::Critical);
                break;
            case Icon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case Icon::Exclamation:
                // The request's Exclamation icon is shown as Qt's Warning icon.
                box.setIcon(QMessageBox::Warning);
                break;
            case Icon::Information:
                box.setIcon(QMessageBox::Information);
                break;
        }
        switch (r.buttons) {
            case Buttons::OK:
                box.setStandardButtons(QMessageBox::Ok);
                break;
            case Buttons::OKCancel:
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                break;
            case Buttons::YesNo:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                break;
            case Buttons::YesNoCancel:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                break;
            case Buttons::RetryCancel:
                box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
                break;
        }
        // Without a requested default, Qt's own choice of default button stands.
        if (r.defaultButton) {
            for (const AnswerButton& b : kAnswerButtons)
                if (b.answer == *r.defaultButton) box.setDefaultButton(b.button);
        }
        // exec returns the StandardButton value of the clicked button, which the loop below looks
        // up in the table.
        const int clicked = box.exec();
        for (const AnswerButton& b : kAnswerButtons)
            if (b.button == clicked) return b.answer;
        // Closed with Escape or the title bar.
        return r.buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
};

MessageBoxes* installedBoxes = nullptr;

}  // namespace

MessageBoxes& messageBoxes() {
    static QtMessageBoxes qtBoxes;
    return installedBoxes ? *installedBoxes : qtBoxes;
}

// Passing nullptr makes messageBoxes() go back to the Qt boxes.
void installMessageBoxes(MessageBoxes* boxes) { installedBoxes = boxes; }

Answer msgBox(const QString& prompt, Buttons buttons, Icon icon, const QString& title,
              std::optional<Answer> defaultButton) {
    // The arguments fill the request's fields in their declaration order.
    return messageBoxes().show({prompt, buttons, icon, title, defaultButton});
}

// The recorder keeps the object that was installed before it and restores it on destruction, so
// nested recorders must end in the reverse order of their creation.
RecordedMessageBoxes::RecordedMessageBoxes() : previous_(installedBoxes) { installedBoxes = this; }

RecordedMessageBoxes::~RecordedMessageBoxes() { installedBoxes = previous_; }

Answer RecordedMessageBoxes::show(const MessageBoxRequest& request) {
    shown.push_back(request);
    // Queued answers are returned as given, even one that is not among the box's buttons.
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With an empty queue the affirmative button answers: Yes for YesNo and YesNoCancel, Retry for
    // RetryCancel, and OK for OK and OKCancel.
    switch (request.buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Retry;
        default:
            return Answer::OK;
    }
}

// The prompts come back in the order shown, with their carriage returns as passed, since the
// recorder does not apply displayedPrompt.
std::vector<QString> RecordedMessageBoxes::prompts() const {
    std::vector<QString> p;
    for (const auto& r : shown) p.push_back(r.prompt);
    return p;
}

}  // namespace kalv::app
