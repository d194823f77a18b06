// The Comment Box: one small window, owned by the main window, whose text box edits the
// comment slot of the worksheet that last had the focus (globals().CurrentCommentIndex). It is
// loaded on first use, hidden by its Close button, and keeps its text while hidden.
//
// The handlers of its text box are plain functions, so they run without a screen; the window
// calls them from its events.
#pragma once

#include <QWidget>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;

namespace kalv::app {

// The text box's text. It lives apart from the window, so a worksheet can put its comment into
// the box before the box (or any screen) exists.
QString CommentBoxText();
// A worksheet that gets the focus puts its comment into the box: the window is loaded, not
// shown, when the program has a screen. Setting the text this way stores nothing.
void ShowTextInCommentBox(const QString& text);

// The text box gets the focus: the texts of the slots not in use are emptied, then the box
// shows the text of slot CurrentCommentIndex.
void CommentBox_GotFocus();
// The user changed the text: a warning when CurrentCommentIndex is outside 1 to 50, then the
// text goes into the slot (an index outside 0 to 50 has no slot to go into).
void CommentBox_Change(const QString& text);
// The text box loses the focus: a text that differs from the slot's is stored after the index
// warning and, for a slot not in use, a second warning.
void CommentBox_LostFocus(const QString& text);

// View > Comment Box: shows the window without waiting, loading it first if needed.
void mnuCommentBox_Click();

// Layout in twips from the window's inner size.
struct CommentBoxLayout {
    int textLeft = 10, textTop = 240, textWidth = 1, textHeight = 1;
    int closeLeft = 1;
};
CommentBoxLayout commentBoxLayout(int innerWidthTwips, int innerHeightTwips);

class frmCommentBox : public QWidget {
    Q_OBJECT

  public:
    static inline const QString kCaption = QStringLiteral("Comment Box");

    explicit frmCommentBox(QWidget* owner);
    ~frmCommentBox() override;

    QPlainTextEdit* txtDataComments = nullptr;
    QPushButton* cmdClose = nullptr;

    // Puts the text into the text box without raising its change handler.
    void setTextQuietly(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool quiet_ = false;
    double twipsPerPixel_ = 15.0;
};

// The loaded window, nullptr when it is not loaded.
frmCommentBox* commentBoxWindow();

}  // namespace kalv::app
