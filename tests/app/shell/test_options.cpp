// The Options dialog: live editing, OK's checks and files, Cancel in all its forms, folder
// checks, and the repainting of the open worksheets afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>

#include "common/message_box.h"
#include "common/run_error.h"
#include "program/commands.h"
#include "program/folders.h"
#include "program/globals.h"
#include "shell/options_dialog.h"
#include "window_fixture.h"

using namespace kalv::app;

namespace {

// Reads the whole file so that a test can compare exact bytes, including the CRLF line ends.
std::string read(const QString& path) { return kalv::test::readFile(path.toStdString()); }
bool exists(const QString& path) { return QFileInfo::exists(path); }

// The full text that follows a failed data-folder check on OK, compared exactly as the dialog
// shows it.
const QString kNotSaved = QStringLiteral(
    "Changes made to settings were not saved on disk.  Please correct error(s) before "
    "saving.\nOnce corrected, select OK to save changes or select cancel to resore previous "
    "settings.");

// Drives the Options dialog that a command shows modally with the steps given. A test fails,
// never waits: a dialog the steps leave open (OK refused) is closed with a failure. Message
// boxes never wait either (see UnexpectedMessageBoxes).
void driveOptionsDialog(std::function<void(frmOptions&)> steps) {
    // The command blocks in the dialog's exec, so the steps are queued to run once that modal loop
    // is turning. The steps are captured by value because driveOptionsDialog has returned by the
    // time the timer fires.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the Options dialog is not up";
        steps(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the Options dialog stayed open";
            // The qualified call skips any done that frmOptions overrides, so the dialog closes
            // even when its own OK handling would refuse.
            dialog->QDialog::done(QDialog::Rejected);
        }
    });
}

class Options : public ::testing::Test {
  protected:
    // The application must exist before the globals are reset and the folders are set up. The
    // three file paths are derived from the folders that env.useFolders creates.
    void SetUp() override {
        kalv::test::application();
        kalv::test::resetGlobals();
        env.useFolders();
        colorSet = env.programFolder + QStringLiteral("ColorSet.txt");
        optionSet = env.programFolder + QStringLiteral("OptionSet.txt");
        fileLoc = env.systemFolder + QStringLiteral("FileLoc.txt");
    }
    // A refused OK or any kind of Cancel must leave all three settings files absent.
    bool nothingWritten() const {
        return !exists(colorSet) && !exists(optionSet) && !exists(fileLoc);
    }

    kalv::test::ProgramEnvironment env;
    RecordedMessageBoxes boxes;
    QString colorSet, optionSet, fileLoc;
};

}  // namespace

// Each global lands in its control: a nonzero flag checks its box and numbers become text. Text1
// holds the program folder and Text2 the data folder. The dialog starts with folder box 1 active
// and a folder-check status of 0.
TEST_F(Options, LoadShowsTheSettings) {
    Globals& g = globals();
    g.MaximizeWorksheets = 1;
    g.PrintWithoutShading = 1;
    g.ColumnWidthScale = 120;
    g.PctShowDocOutput = 40;
    frmOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    ASSERT_EQ(dialog.tbsOptions->count(), 3);
    EXPECT_EQ(dialog.tbsOptions->tabText(0), "Select &Colors");
    EXPECT_EQ(dialog.tbsOptions->tabText(1), "&File Locations");
    EXPECT_EQ(dialog.tbsOptions->tabText(2), "&General Choices");
    EXPECT_TRUE(dialog.chkSSMaximize->isChecked());
    EXPECT_FALSE(dialog.chkInfMaximize->isChecked());
    EXPECT_TRUE(dialog.chkPrintWithoutShading->isChecked());
    EXPECT_EQ(dialog.txtScaleColumnWidth->text(), "120");
    EXPECT_EQ(dialog.txtPctShowDocOutput->text(), "40");
    EXPECT_EQ(dialog.Text1->text(), env.programFolder);
    EXPECT_EQ(dialog.Text2->text(), env.root());
    EXPECT_TRUE(dialog.Command1->styleSheet().contains(QStringLiteral("#e6e6c8")));  // 230,230,200
    EXPECT_EQ(dialog.ActiveFolderBox, 1);
    EXPECT_EQ(dialog.FolderCheckStatus, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

// Each theme button sets the protected-cell colour to its own value and resets the input-cell
// colour. OK then writes the two colours, protected first, one per line as " n \r\n". The odd
// starting colours prove that the file reflects the theme. The member pointer lets one loop press
// each of the four buttons.
TEST_F(Options, ThemesWriteTheirColours) {
    const struct {
        const char* name;
        QPushButton* frmOptions::*button;
        const char* file;
    } cases[] = {
        {"Low contrast", &frmOptions::Command4, " 14479343 \r\n 15661047 \r\n"},
        {"Medium contrast", &frmOptions::Command3, " 13822955 \r\n 15661047 \r\n"},
        {"Default colors", &frmOptions::Command5, " 13166310 \r\n 15661047 \r\n"},
        {"High contrast", &frmOptions::Command6, " 12378336 \r\n 15661047 \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        globals().ProtectedCellColor = RGB(1, 2, 3);
        globals().InputCellColor = RGB(4, 5, 6);
        frmOptions dialog;
        (dialog.*c.button)->click();
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(read(colorSet), c.file);
        EXPECT_EQ(globals().InputCellColor, 15661047);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The scale is kept between 75 and 250 and the percentage between 15 and 100. Text that is not a
// number, or an empty field, takes the lower bound. Blanks inside are ignored, so " 90 %" gives 90
// and "3 0" gives 30. Halves round to even, so 120.5 gives 120 and 21.5 gives 22. Huge values of
// either sign are clamped.
TEST_F(Options, OkWritesTheThreeFilesWithLimitedNumbers) {
    const struct {
        const char* scale;
        const char* percent;
        int savedScale, savedPercent;
    } cases[] = {
        {"300", "5", 250, 15},      {"150", "40", 150, 40},   {"75", "100", 75, 100},
        {"74", "101", 75, 100},     {"abc", "", 75, 15},      {"120.5", "21.5", 120, 22},
        {"1E20", "-1E20", 250, 15}, {" 90 %", "3 0", 90, 30}, {"99999999999", "-7", 250, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        frmOptions dialog;
        dialog.txtScaleColumnWidth->setText(QString::fromLatin1(c.scale));
        dialog.txtPctShowDocOutput->setText(QString::fromLatin1(c.percent));
        // Every new dialog loads these two boxes from the globals that the previous case's OK
        // saved, so each click flips the setting again. The expected file therefore reads the two
        // flags from the globals instead of fixed digits.
        dialog.chkInfMaximize->click();
        dialog.chkNotDisplayHelpForm->click();
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(globals().ColumnWidthScale, c.savedScale);
        EXPECT_EQ(globals().PctShowDocOutput, c.savedPercent);
        // OptionSet.txt has seven lines: the descriptions flag second, the start-up help flag
        // fifth, then the scale and the percentage as saved after limiting.
        EXPECT_EQ(read(optionSet),
                  " 0 \r\n " + std::string(globals().MaximizeDescriptions ? "1" : "0") +
                      " \r\n 0 \r\n 0 \r\n " + (globals().NoStartupHelp ? "1" : "0") + " \r\n " +
                      std::to_string(c.savedScale) + " \r\n " + std::to_string(c.savedPercent) +
                      " \r\n");
    }
    EXPECT_EQ(read(fileLoc), (env.programFolder + "\r\n" + env.root() + "\r\n").toStdString());
    // OK also points the current input file at Untitled.KVL in the data folder.
    EXPECT_EQ(globals().CurrentInputFile, env.root() + "Untitled.KVL");
    EXPECT_TRUE(boxes.shown.empty());
}

// Both folders are entered without their trailing slash. OK adds the slash before FileLoc.txt is
// written and before DataFolder is set.
TEST_F(Options, FoldersGetTheirSlashBeforeTheyAreWritten) {
    const QString data = env.folder(QStringLiteral("my data/"));
    frmOptions dialog;
    dialog.Text1->setText(env.programFolder.chopped(1));
    dialog.Text2->setText(data.chopped(1));
    dialog.cmdOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(fileLoc), (env.programFolder + "\r\n" + data + "\r\n").toStdString());
    EXPECT_EQ(globals().DataFolder, data);
}

// Each refused OK shows its messages, leaves the dialog unaccepted and writes no file. A program
// folder that lacks the program, does not exist or is blank gets one shared message. A missing
// data folder gets the folder-check message with a slash added to the path, followed by kNotSaved.
TEST_F(Options, OkRefusals) {
    const QString noProgram = env.folder(QStringLiteral("elsewhere/"));
    const QString notFound = QStringLiteral(
        "KALVENO4 was not found is the specified location.\nPlease indicate "
        "proper location before saving changes or press cancel to restore previous "
        "settings");
    const struct {
        const char* name;
        QString programFolder, dataFolder;
        bool sameColours;
        std::vector<QString> messages;
    } cases[] = {
        {"same colour for both kinds of cell",
         env.programFolder,
         env.root(),
         true,
         {QStringLiteral("Error:  The color of the protected cells can not be the same color as "
                         "the input data cells.")}},
        {"program folder without the program", noProgram, env.root(), false, {notFound}},
        {"program folder that does not exist", env.root() + "gone/", env.root(), false, {notFound}},
        {"blank program folder", QString(), env.root(), false, {notFound}},
        {"data folder that does not exist",
         env.programFolder,
         env.root() + "nowhere",
         false,
         {QStringLiteral("The selected path was not found.  The path was set to ") + env.root() +
              "nowhere/\nThe path will be set to the current default value.",
          kNotSaved}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmOptions dialog;
        dialog.Text1->setText(c.programFolder);
        dialog.Text2->setText(c.dataFolder);
        // Making the input colour equal the protected colour triggers the colour check without
        // touching the folders.
        if (c.sameColours) globals().InputCellColor = globals().ProtectedCellColor;
        // Only OK's own messages are compared, not any shown while the dialog loaded.
        boxes.shown.clear();
        dialog.cmdOK->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(boxes.prompts(), c.messages);
        EXPECT_TRUE(nothingWritten());
        // Cancel restores the globals the dialog changed live, so the next case starts from the
        // original settings.
        dialog.cmdCancel->click();
    }
}

// A failed folder check gives the active folder box the folder the folder list last found.
TEST_F(Options, FailedCheckResetsTheActiveFolderBox) {
    frmOptions dialog;
    // Giving box 2 the focus makes it the active folder box, and its existing folder passes the
    // check.
    dialog.FolderBox_GotFocus(2);
    EXPECT_EQ(dialog.ActiveFolderBox, 2);
    EXPECT_EQ(dialog.FolderCheckStatus, 0);
    dialog.Text2->setText(env.root() + "missing");
    dialog.cmdOK->click();
    EXPECT_EQ(boxes.prompts().back(), kNotSaved);
    // The list last found the program folder, in OK's check before the data folder's.
    EXPECT_EQ(dialog.Text2->text(), env.programFolder.chopped(1));
    EXPECT_EQ(globals().DataFolder, env.programFolder.chopped(1));
    boxes.shown.clear();
    // The failed check put an existing folder into the box, so the second OK passes every check
    // and accepts.
    dialog.cmdOK->click();  // corrected: OK now saves
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Giving the focus to a folder box checks the text already in it. Surrounding blanks are trimmed.
// A blank or relative path gives status 5. A missing path, or one that names a file, gives status
// 4 and repeats the path as entered in the message.
TEST_F(Options, FolderBoxChecks) {
    const struct {
        const char* name;
        QString text;
        std::int16_t status;
        QString message;
    } cases[] = {
        {"an existing folder", env.root(), 0, {}},
        {"blanks around it", "  " + env.root() + "  ", 0, {}},
        {"blank", QStringLiteral("   "), 5,
         QStringLiteral("The path entry was set to blank.  The path will be set to the current "
                        "default value.")},
        {"not absolute", QStringLiteral("data/files"), 5,
         QStringLiteral("Invalid property value.  The path will be set to the current default "
                        "value.")},
        {"missing", env.root() + "no/such", 4,
         QStringLiteral("The selected path was not found.  The path was set to ") + env.root() +
             "no/such\nThe path will be set to the current default value."},
        {"a file", env.programFolder + "KALVENO4", 4,
         QStringLiteral("The selected path was not found.  The path was set to ") +
             env.programFolder + "KALVENO4\nThe path will be set to the current default value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmOptions dialog;
        boxes.shown.clear();
        dialog.Text2->setText(c.text);
        dialog.FolderBox_GotFocus(2);
        EXPECT_EQ(dialog.FolderCheckStatus, c.status);
        EXPECT_EQ(boxes.prompts(),
                  c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
        // A refused folder is replaced by the one the program folder's check found at load.
        if (c.status != 0) {
            EXPECT_EQ(dialog.Text2->text(), env.programFolder.chopped(1));
        }
        dialog.cmdCancel->click();
    }
}

// Each run error number maps to a status and a message: 53 gives 2, 68 gives 3, 76 gives 4 and 380
// gives 5. Error 380 says the path was blank when the path is empty. Any other number gives 1,
// with the error number and its text in the message.
TEST(OptionsFolderCheck, FailureMessages) {
    const QString path = QStringLiteral("/media/stick/data");
    const QString tail = QStringLiteral("\nThe path will be set to the current default value.");
    const struct {
        int error;
        QString path;
        std::int16_t status;
        QString message;
    } cases[] = {
        {53, path, 2, "Drive /: not found. Please select another drive letter." + tail},
        {68, path, 3,
         "Drive /: is not available.  If it is a removable disk, check if it is empty." + tail},
        {76, path, 4, "The selected path was not found.  The path was set to " + path + tail},
        {380, path, 5,
         "Invalid property value.  The path will be set to the current default value."},
        {380, QString(), 5,
         "The path entry was set to blank.  The path will be set to the current default value."},
        {75, path, 1,
         "Error handler was activated while selecting drive letter and path,\nerror number is 75 "
         "and error message is:\nPath/File access error\nValue of path is " +
             path + tail},
    };
    for (const auto& c : cases) {
        const FolderCheckFailure f = folderCheckFailure(RunError(c.error), c.path);
        EXPECT_EQ(f.status, c.status) << c.error;
        EXPECT_EQ(f.message, c.message) << c.error;
    }
}

// The dialog writes its changes to the globals as they are made, as the three checks before
// leaving show. Cancel, Escape and the close box must each put every setting back and write no
// file. The snapshot is taken once, and each pass must end where it started, so every pass
// compares against the same values.
TEST_F(Options, EveryWayOutWithoutOkRestoresEverything) {
    Globals& g = globals();
    const Globals before = g;
    const QString other = env.folder(QStringLiteral("other/"));
    enum class Way { CancelButton, Escape, CloseBox };
    for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
        frmOptions dialog;
        dialog.show();
        dialog.Command6->click();
        dialog.Text1->setText(other);
        dialog.Text2->setText(other);
        for (QCheckBox* c : {dialog.chkSSMaximize, dialog.chkInfMaximize, dialog.chkOutputMaximize,
                             dialog.chkPrintWithoutShading, dialog.chkNotDisplayHelpForm})
            c->click();
        dialog.txtScaleColumnWidth->setText(QStringLiteral("200"));
        dialog.txtPctShowDocOutput->setText(QStringLiteral("50"));
        EXPECT_EQ(g.ColumnWidthScale, 200);  // written at once
        EXPECT_EQ(g.ProgramFolder, other);
        EXPECT_EQ(g.ProtectedCellColor, g.ThemeColorHigh);
        if (way == Way::CancelButton) dialog.cmdCancel->click();
        if (way == Way::Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (way == Way::CloseBox) dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(g.ProtectedCellColor, before.ProtectedCellColor);
        EXPECT_EQ(g.InputCellColor, before.InputCellColor);
        EXPECT_EQ(g.ProgramFolder, before.ProgramFolder);
        EXPECT_EQ(g.DataFolder, before.DataFolder);
        EXPECT_EQ(g.MaximizeWorksheets, before.MaximizeWorksheets);
        EXPECT_EQ(g.MaximizeDescriptions, before.MaximizeDescriptions);
        EXPECT_EQ(g.MaximizeOutput, before.MaximizeOutput);
        EXPECT_EQ(g.PrintWithoutShading, before.PrintWithoutShading);
        EXPECT_EQ(g.NoStartupHelp, before.NoStartupHelp);
        EXPECT_EQ(g.ColumnWidthScale, before.ColumnWidthScale);
        EXPECT_EQ(g.PctShowDocOutput, before.PctShowDocOutput);
    }
    EXPECT_TRUE(nothingWritten());
}

TEST_F(Options, FolderBoxKeys) {
    frmOptions dialog;
    // The dialog is shown, activated and given time to process events so that the simulated keys
    // reach a focused line edit.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.Text1->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    dialog.Text1->setText(env.root() + "absent");
    QTest::keyClick(dialog.Text1, Qt::Key_Return);  // checks; does not press OK
    // Return runs the folder check on Text1 without pressing OK. The missing folder gives status
    // 4, and the box falls back to the program folder without its slash.
    EXPECT_EQ(dialog.FolderCheckStatus, 4);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1->text(), env.programFolder.chopped(1));
    // Down and Up move the focus between the two folder boxes, and ActiveFolderBox follows the
    // focus.
    QTest::keyClick(dialog.Text1, Qt::Key_Down);
    EXPECT_TRUE(dialog.Text2->hasFocus());
    EXPECT_EQ(dialog.ActiveFolderBox, 2);
    QTest::keyClick(dialog.Text2, Qt::Key_Up);
    EXPECT_TRUE(dialog.Text1->hasFocus());
    EXPECT_EQ(dialog.ActiveFolderBox, 1);
    dialog.cmdCancel->click();
}

// Each click on Command1 runs the colour dialog modally, so the reply is queued before the click.
// Rejecting keeps the preselected colour. Accepting stores the chosen colour and repaints the
// button with it: #0a141e is 10, 20, 30 in hex.
TEST_F(Options, ColourDialogChoosesOrKeeps) {
    frmOptions dialog;
    auto answer = [](bool accept, QColor colour) {
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->currentColor(), QColor(230, 230, 200));  // the colour preselected
            d->setCurrentColor(colour);
            accept ? d->accept() : d->reject();
        });
    };
    answer(false, QColor(10, 20, 30));
    dialog.Command1->click();
    EXPECT_EQ(globals().ProtectedCellColor, RGB(230, 230, 200));
    answer(true, QColor(10, 20, 30));
    dialog.Command1->click();
    EXPECT_EQ(globals().ProtectedCellColor, RGB(10, 20, 30));
    EXPECT_TRUE(dialog.Command1->styleSheet().contains(QStringLiteral("#0a141e")));
    dialog.cmdOK->click();
    // 1971210 is 10 + 20 × 256 + 30 × 65536, the packed value of the chosen colour.
    EXPECT_EQ(read(colorSet), " 1971210 \r\n 15661047 \r\n");
}

// View > Options repaints every open worksheet, so none keeps shaded cells that the new
// protected colour no longer protects; the active one's columns follow the new scale.
TEST(OptionsCommand, RepaintsEveryWorksheetAndRescalesTheActiveOne) {
    kalv::test::MainWindowFixture fx;
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    // Every cell is painted protected, then a block is painted as input, then one cell red. This
    // lets the check tell repainted protected cells, repainted input cells and an untouched
    // highlight apart.
    auto layOut = [&g](frmSS* ws) {
        ws->SS.SetRows(8);
        ws->SS.SetCols(4);
        ws->SS.SetCellBackColor(0, 0, 7, 3, g.ProtectedCellColor);
        ws->SS.SetCellBackColor(2, 1, 3, 2, g.InputCellColor);
        ws->SS.SetCellBackColor(5, 3, RGB(255, 0, 0));  // an output highlight stays
    };
    frmSS* other = fx.addWorksheet(QStringLiteral("Selected application is BENHR  (b.kvl)"));
    frmSS* active = fx.addWorksheet(QStringLiteral("Selected application is LIFTB  (a.kvl)"));
    layOut(other);
    layOut(active);
    active->SS.Select(6, 2);
    driveOptionsDialog([](frmOptions& d) {
        d.Command6->click();
        d.txtScaleColumnWidth->setText(QStringLiteral("150"));
        d.cmdOK->click();
    });
    // The menu action runs the dialog modally, so the steps must already be queued by
    // driveOptionsDialog.
    fx.main->menuItem(QStringLiteral("mnuViewOptions"))->trigger();
    EXPECT_TRUE(boxes.shown.empty());
    for (frmSS* ws : {active, other}) {
        // 12378336 is the protected colour that the High contrast button writes, and 15661047 the
        // input colour that every theme writes.
        EXPECT_EQ(ws->SS.CellBackColor(0, 0), 12378336);
        EXPECT_EQ(ws->SS.CellBackColor(7, 3), 12378336);
        EXPECT_EQ(ws->SS.CellBackColor(2, 1), 15661047);
        EXPECT_EQ(ws->SS.CellBackColor(5, 3), RGB(255, 0, 0));
        ws->SS.Select(1, 1);
        bool cancel = false;
        // Editing is still refused on repainted protected cells and allowed on input cells, so the
        // recolouring keeps the protection in step.
        ws->SS_BeforeEdit(1, 1, cancel);
        EXPECT_TRUE(cancel);  // still protected
        ws->SS.Select(2, 1);
        cancel = false;
        ws->SS_BeforeEdit(2, 1, cancel);
        EXPECT_FALSE(cancel);
    }
    // Only the active worksheet's columns are rescaled: 1020 × 150 / 100 = 1530. The other keeps
    // 1020.
    EXPECT_EQ(active->SS.ColWidth(0), 1530);
    EXPECT_EQ(other->SS.ColWidth(0), 1020);
}

TEST(OptionsCommand, CancelLeavesTheWorksheetsAsTheyWere) {
    kalv::test::MainWindowFixture fx;
    RecordedMessageBoxes boxes;
    Globals& g = globals();
    frmSS* ws = fx.addWorksheet(QStringLiteral("Selected application is LIFTB  (a.kvl)"));
    ws->SS.SetRows(4);
    ws->SS.SetCols(3);
    ws->SS.SetCellBackColor(0, 0, 3, 2, g.ProtectedCellColor);
    driveOptionsDialog([](frmOptions& d) {
        d.Command4->click();
        d.txtScaleColumnWidth->setText(QStringLiteral("200"));
        // The close box cancels the changes, so the worksheet keeps its starting colour, which is
        // the Default colors value, along with its width and scale of 100.
        d.close();  // the title-bar close box
    });
    runCommand(Command::mnuViewOptions);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ws->SS.CellBackColor(1, 1), 13166310);
    EXPECT_EQ(ws->SS.ColWidth(1), 1020);
    EXPECT_EQ(g.ColumnWidthScale, 100);
}

// The new width is the width × new scale / old scale, with halves rounded to even. For example,
// 1000 × 250 / 300 gives 833, 1003 / 2 = 501.5 gives 502, and 1005 / 2 = 502.5 also gives 502. An
// old scale of 0, or an unchanged scale, leaves the width alone.
TEST(OptionsCommand, ColumnRescaleArithmetic) {
    const struct {
        int width, oldScale, newScale, expected;
    } cases[] = {
        {1020, 100, 150, 1530}, {1530, 150, 100, 1020}, {1020, 100, 75, 765},
        {1000, 300, 250, 833},  {1003, 200, 100, 502},  {1005, 200, 100, 502},  // halves to even
        {1020, 0, 150, 1020},   {1020, 120, 120, 1020},
    };
    for (const auto& c : cases) {
        Worksheet ws;
        ws.SS.SetRows(2);
        ws.SS.SetCols(2);
        ws.SS.SetColWidth(1, c.width);
        RescaleWorksheetColumns(ws, c.oldScale, c.newScale);
        EXPECT_EQ(ws.SS.ColWidth(1), c.expected)
            << c.width << " " << c.oldScale << "->" << c.newScale;
    }
}

// The dialog over a program folder that is gone: its load shows a message the test does not
// record, and OK is refused with another.
void optionsOverAMissingProgramFolder() {
    kalv::test::MainWindowFixture fx;
    globals().ProgramFolder = fx.env.root() + QStringLiteral("gone/");
    // OK is refused because the program folder is missing, so the driver has to close the dialog
    // itself.
    driveOptionsDialog([](frmOptions& d) { d.cmdOK->click(); });
    runCommand(Command::mnuViewOptions);
}

TEST(OptionsCommand, UnexpectedMessagesAndARefusedOkFailTheTestInsteadOfWaiting) {
    ::testing::TestPartResultArray failures;
    {
        // Failures are collected instead of reported, so the expected failures do not fail this
        // test and can be checked.
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        optionsOverAMissingProgramFolder();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i)
        messages.push_back(failures.GetTestPartResult(i).message());
    // At least three failures are expected: the load's message, OK's refusal and the dialog left
    // open. Only the first, second-to-last and last are checked, because others may fall in
    // between.
    ASSERT_GE(messages.size(), 3u);
    const auto says = [](const std::string& message, const std::string& text) {
        return message.find(text) != std::string::npos;
    };
    EXPECT_TRUE(says(messages.front(), "unexpected message box: The selected path was not found."))
        << messages.front();
    // OK's refusal, then the dialog closed by the driver.
    EXPECT_TRUE(says(messages[messages.size() - 2], "unexpected message box: "));
    EXPECT_TRUE(says(messages.back(), "the Options dialog stayed open")) << messages.back();
}

// A root that is not a mount point leaves the mount list without an entry for a folder; the
// folder's own file system stands in as its drive. A volume with an entry keeps its root.
TEST(OptionsDriveCheck, AFolderWithoutAMountEntryIsOnItsOwnFileSystem) {
    const kalv::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    for (const QString& f : {folder, QStringLiteral("/")}) {
        // With no storage entry given, the root found must be an existing directory that is the
        // folder itself or contains it.
        const QString root = DriveListBox::volumeRoot(f, QStorageInfo());
        EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
        EXPECT_TRUE(f == root || f.startsWith(withTrailingSlash(root))) << root.toStdString();
    }
    EXPECT_EQ(DriveListBox::volumeRoot(QStringLiteral("/"), QStorageInfo()), QStringLiteral("/"));
    // When the folder's storage entry is passed, its root path is returned unchanged.
    EXPECT_EQ(DriveListBox::volumeRoot(folder, QStorageInfo(folder)),
              QStorageInfo(folder).rootPath());
}
