// Find: the modeless dialog that records a find request, and the search that the main window's
// timer runs for it, in the active worksheet's cells or its document output. Each search
// starts just after the user's position (the current cell or the caret), so repeated requests
// walk from hit to hit, and after "End of data reached" the next one starts from the top.
#pragma once

#include <QDialog>

#include "edit/edit_command.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalv::app {

// The find request's dialog, "Find". Closing it hides it, so its text and options stay.
class frmFindText : public QDialog {
    Q_OBJECT
  public:
    explicit frmFindText(QWidget* owner = nullptr);

    QLabel* Fin = nullptr;
    QLineEdit* txtFindTextBox = nullptr;
    QRadioButton* chkFindInWorksheet = nullptr;
    QRadioButton* chkFindInDocOutput = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QPushButton* cmdCancelFind = nullptr;

    // Records the request in the program-wide find variables and raises FindRequestFlag.
    void cmdFindNext_Click();
    void cmdCancelFind_Click();
};

// Edit > "&Find" (Ctrl+F) and the toolbar's Find: shows the dialog (loading it the first time)
// with its whole text selected. Nothing while no worksheet is active.
void ShowFindDialog(const EditTarget& target);

// One search for the recorded request; the timer's answer to FindRequestFlag.
void FindTextString(const EditTarget& target);

// The text of the worksheet's grid cell matches the search text under the request's options:
// the cell's start and end count as blanks, whole words stand between blanks, and without
// match case the letter case is ignored. The search text is taken literally.
bool CellTextMatches(const QString& cellText, const QString& findText, bool wholeWord,
                     bool matchCase);

inline const QString kEndOfDataReached = QStringLiteral("End of data reached");

}  // namespace kalv::app
