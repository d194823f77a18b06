/*
 * Records find requests from a modeless dialog and runs each one against the active worksheet. The
 * dialog's Find Next only copies its text and options into globals and raises FindRequestFlag.
 * FindTextString then searches the document output or the grid using those globals. Each search
 * keeps a pointer to its last hit and a copy of the pointer it started from. When the user's
 * position (caret or current cell) differs from that copy, the walk restarts from the user's
 * position; otherwise it continues after the last hit. A miss stores -1, so the next search begins
 * at the top.
 */
#include "edit/find.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

// Showing the dialog is a full editing command that closes the getting-started window; the search
// only reads the active target.
KALV_BIND_COMMAND(ShowFindDialog, [] { ShowFindDialog(StartEditCommand()); });
KALV_BIND_COMMAND(FindTextString, [] { FindTextString(ActiveEditTarget()); });

namespace {

// The rich-text box's Find: the first occurrence at or after `start` is selected and its
// position returned; -1 when there is none.
int findInDocument(QTextEdit& box, const QString& text, int start, bool wholeWord, bool matchCase) {
    QTextDocument* doc = box.document();
    // An empty text, or a start at or past the document's character count, finds nothing. Callers
    // pass pointer + 1, so a pointer of -1 starts at position 0.
    if (text.isEmpty() || start < 0 || start >= doc->characterCount()) return -1;
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    const QTextCursor hit = doc->find(text, start, flags);
    if (hit.isNull()) return -1;
    box.setTextCursor(hit);
    // The hit stays selected in the box, so on the next search the caret's selection start equals
    // the stored pointer and the walk carries on past it.
    return hit.selectionStart();
}

void searchDocumentOutput(QTextEdit& box) {
    Globals& g = globals();
    const int caret = box.textCursor().selectionStart();
    // The caret moved since the last search, so the walk restarts just after the caret's selection
    // start rather than after the last hit.
    if (caret != g.FindPointerPrevious) g.FindPointer = caret;
    g.FindPointerPrevious = g.FindPointer;
    g.FindPointer =
        findInDocument(box, g.FindText, g.FindPointer + 1, g.FindWholeWord, g.FindMatchCase);
    // After a miss the caret has not moved, so the next search keeps -1 and starts from position
    // 0.
    if (g.FindPointer == -1) msgBox(kEndOfDataReached);
}

void searchWorksheet(Worksheet& ws, int cols) {
    Globals& g = globals();
    WorksheetModel& grid = ws.SS;
    // Cells are numbered row by row. With 5 columns, row 2 column 3 is 2*5+3 = 13, and only cells
    // numbered above the start are tested.
    const int current = grid.Row() * cols + grid.Col();
    if (current != g.FindCellPointerPrevious) g.FindCellPointer = current;
    g.FindCellPointerPrevious = g.FindCellPointer;

    const int start = g.FindCellPointer;
    // Reset before the walk so that a miss leaves -1 and the next request starts again at row 1.
    g.FindCellPointer = -1;
    // Row 0, the heading row, is never searched.
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 0; c < cols; ++c) {
            const int index = r * cols + c;
            if (index <= start) continue;
            if (!CellTextMatches(grid.Text(r, c), g.FindText, g.FindWholeWord, g.FindMatchCase))
                continue;
            g.FindCellPointer = index;
            // The hit becomes the current cell, which the next search compares with
            // FindCellPointerPrevious to decide whether to continue from it.
            grid.Select(r, c);
            grid.ShowCell(r, c);
            return;
        }
    }
    msgBox(kEndOfDataReached);
}

// Holds the single dialog, made on the first show and kept for later requests.
frmFindText*& loadedDialog() {
    static frmFindText* dialog = nullptr;
    return dialog;
}

}  // namespace

bool CellTextMatches(const QString& cellText, const QString& findText, bool wholeWord,
                     bool matchCase) {
    // Case is ignored by upper-casing both texts. Padding the cell with a blank at each end lets a
    // whole word at its start or end match the blank-framed pattern. For example, "net migration"
    // searched for "NET" (whole word, no match case) becomes " NET MIGRATION ", which contains "
    // NET ". A word followed by a comma or tab does not match, because only blanks frame words.
    QString pattern = matchCase ? findText : findText.toUpper();
    if (wholeWord) pattern = u' ' + pattern + u' ';
    const QString text = u' ' + (matchCase ? cellText : cellText.toUpper()) + u' ';
    return text.contains(pattern);
}

frmFindText::frmFindText(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmFindText"));
    setWindowTitle(QStringLiteral("Find"));
    // Modeless, so the user can keep working in the worksheet while the dialog stays open.
    setModal(false);

    Fin = new QLabel(QStringLiteral("Find What:"), this);
    txtFindTextBox = new QLineEdit(this);
    chkFindInWorksheet = new QRadioButton(QStringLiteral("Find In Worksheet"), this);
    chkFindInDocOutput = new QRadioButton(QStringLiteral("Find In Document Output"), this);
    chkWholeWord = new QCheckBox(QStringLiteral("Whole word only"), this);
    chkMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    cmdFindNext = new QPushButton(QStringLiteral("Find Next"), this);
    cmdCancelFind = new QPushButton(QStringLiteral("Cancel"), this);
    chkFindInWorksheet->setChecked(true);
    // Enter in the text box is its own request; no button takes it as well.
    cmdFindNext->setAutoDefault(false);
    cmdCancelFind->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Fin, 0, 0);
    grid->addWidget(txtFindTextBox, 0, 1);
    grid->addWidget(cmdFindNext, 0, 2);
    grid->addWidget(chkFindInWorksheet, 1, 1);
    grid->addWidget(cmdCancelFind, 1, 2);
    grid->addWidget(chkFindInDocOutput, 2, 1);
    grid->addWidget(chkWholeWord, 3, 1);
    grid->addWidget(chkMatchCase, 4, 1);

    connect(cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNext_Click(); });
    connect(txtFindTextBox, &QLineEdit::returnPressed, this, [this] { cmdFindNext_Click(); });
    connect(cmdCancelFind, &QPushButton::clicked, this, [this] { cmdCancelFind_Click(); });
}

void frmFindText::cmdFindNext_Click() {
    Globals& g = globals();
    g.FindText = txtFindTextBox->text();
    // The two radio buttons share the dialog as their parent, so Qt keeps exactly one of them
    // checked and only one search flag is true.
    g.FindInWorksheet = chkFindInWorksheet->isChecked();
    g.FindInDocOutput = chkFindInDocOutput->isChecked();
    g.FindWholeWord = chkWholeWord->isChecked();
    g.FindMatchCase = chkMatchCase->isChecked();
    g.FindRequestFlag = true;
}

void frmFindText::cmdCancelFind_Click() { hide(); }

void ShowFindDialog(const EditTarget& target) {
    if (!target.childOpen || !target.worksheet) return;
    frmFindText*& dialog = loadedDialog();
    // A new dialog is made when none exists yet, or when the loaded-form record no longer lists
    // one; it is then recorded there.
    if (!dialog || !loadedForm(Form::frmFindText)) {
        dialog = new frmFindText(globals().MainForm);
        setLoadedForm(Form::frmFindText, dialog);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->txtFindTextBox->setFocus();
    // Selecting the whole previous text lets typing replace it at once, while Enter repeats it.
    dialog->txtFindTextBox->setSelection(0, int(dialog->txtFindTextBox->text().size()));
}

void FindTextString(const EditTarget& target) {
    // The request is spent when no worksheet is active.
    if (!target.childOpen || !target.worksheet) return;
    Worksheet& ws = *target.worksheet;
    const Globals& g = globals();
    const int cols = ws.SS.Cols();
    // The document output is searched only when that option is chosen and the worksheet has a
    // window. A target without document output searches nothing under that option.
    if (g.FindInDocOutput && target.docOutput) searchDocumentOutput(*target.docOutput);
    if (!g.FindInWorksheet) return;
    searchWorksheet(ws, cols);
}

}  // namespace kalv::app
