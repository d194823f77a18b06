// The message-box and file-dialog interfaces as tests use them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <optional>

#include "common/file_dialog.h"
#include "common/message_box.h"
#include "common/run_error.h"
#include "../qt_application.h"

using namespace kalv::app;

// With one queued answer, the first box gets No; the later boxes, with nothing queued, come back
// Yes and OK, the first button each offers.
TEST(MessageBoxes, RecordsEveryBoxAndAnswersInTurn) {
    RecordedMessageBoxes boxes;
    boxes.answers = {Answer::No};
    EXPECT_EQ(msgBox(QStringLiteral("Save?"), Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(msgBox(QStringLiteral("Again?"), Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(msgBox(QStringLiteral("Done"), Buttons::OK, Icon::Information, QStringLiteral("T")),
              Answer::OK);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{QStringLiteral("Save?"), QStringLiteral("Again?"),
                                    QStringLiteral("Done")}));
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes.shown[0].icon, Icon::Question);
    EXPECT_EQ(boxes.shown[2].title, QStringLiteral("T"));
    {
        RecordedMessageBoxes inner;
        msgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.shown.size(), 1u);
    }
    msgBox(QStringLiteral("outer again"));
    EXPECT_EQ(boxes.shown.size(), 4u);
}

TEST(FileDialogs, AnswersChosenFilesAndCancels) {
    RecordedFileDialogs dialogs;
    // Answers are used in turn: the first dialog gets the two files with filter 2, the second the
    // cancel.
    dialogs.choose({QStringLiteral("/data/a.kvl"), QStringLiteral("/data/b.kvl")}, 2);
    dialogs.cancel();
    FileDialogRequest open;
    open.title = QStringLiteral("Open");
    open.filter = QStringLiteral("Data (*.kvl)|*.kvl|All (*.*)|*.*");
    open.flags = AllowMultiSelect | FileMustExist;
    const FileDialogResult first = showFileDialog(open);
    EXPECT_FALSE(first.cancelled);
    EXPECT_EQ(first.fileNames.size(), 2);
    EXPECT_EQ(first.filterIndex, 2);
    const FileDialogResult second = showFileDialog(open);
    EXPECT_TRUE(second.cancelled);
    EXPECT_TRUE(second.fileName().isEmpty());
    // Cancelling a dialog that asks for it raises 32755.
    open.cancelError = true;
    try {
        showFileDialog(open);
        ADD_FAILURE() << "no error raised";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), err::DialogCancelled);
    }
    // The dialog that raised on cancel is recorded too, which makes three requests.
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Open"));
    // The request keeps the flags as given: AllowMultiSelect | FileMustExist compares equal to
    // 0x1200.
    EXPECT_EQ(dialogs.requests[0].flags, 0x1200);
}

// Each "description|patterns" pair becomes one filter, its ';'-separated patterns joined by
// spaces, each letter bracketed in both cases: "*.RTF" gives "*.[rR][tT][fF]", "*.*" gives "*",
// and an empty string gives no filters.
TEST(FileDialogs, FilterPairsBecomeQtNameFiltersOfEitherCase) {
    EXPECT_EQ(qtNameFilters(QStringLiteral("Rich Text Format (*.rtf)|*.RTF")),
              QStringList{QStringLiteral("Rich Text Format (*.rtf) (*.[rR][tT][fF])")});
    EXPECT_EQ(qtNameFilters(QStringLiteral("Data|*.kvl;*.dat|All files|*.*")),
              (QStringList{QStringLiteral("Data (*.[kK][vV][lL] *.[dD][aA][tT])"),
                           QStringLiteral("All files (*)")}));
    EXPECT_TRUE(qtNameFilters(QString()).isEmpty());
}

using kalv::test::application;

// A style whose message boxes let no text be selected, as some desktops have it.
class UnselectableBoxes : public QProxyStyle {
  public:
    // Only the message-box text hint is overridden; every other hint goes to the wrapped style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MessageBox_TextInteractionFlags) return Qt::NoTextInteraction;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(MessageBoxes, TheProgramsOwnBoxesLetTheirTextBeSelected) {
    // A message names files and commands to type: the user selects and copies them, whatever
    // the desktop's boxes do.
    application();
    // The name is kept so that the style can be rebuilt from it afterwards, since setStyle hands
    // the new style to the application shared by later tests.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new UnselectableBoxes);
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    // A zero-delay timer fires only once the box's own event loop runs, so it finds the visible
    // box, reads its flags, then clicks Ok so that msgBox returns.
    QTimer::singleShot(0, [&flags] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                flags = box->textInteractionFlags();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    // With no recorder installed, msgBox shows a real QMessageBox for the timer to find.
    installMessageBoxes(nullptr);
    EXPECT_EQ(msgBox(QStringLiteral("cp -- 'copy' 'file'")), Answer::OK);
    QApplication::setStyle(QStyleFactory::create(style));
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
}

// Return in the program's own box presses the button the request names as its default, and the
// box's first button when it names none.
TEST(MessageBoxes, ReturnPressesTheDefaultButton) {
    application();
    const struct {
        const char* name;
        std::optional<Answer> defaultButton;
        Answer answer;
    } cases[] = {
        {"none named", std::nullopt, Answer::Yes},
        {"No", Answer::No, Answer::No},
        {"Yes", Answer::Yes, Answer::Yes},
    };
    installMessageBoxes(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A single-shot timer fires once, so each case arms its own before its box opens.
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    QTest::keyClick(box, Qt::Key_Return);
            }
        });
        EXPECT_EQ(
            msgBox(QStringLiteral("Go on?"), Buttons::YesNo, Icon::Question, {}, c.defaultButton),
            c.answer);
    }
}
