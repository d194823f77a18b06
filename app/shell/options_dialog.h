// View > Options: the modal dialog in which the user chooses the two cell colours (directly or
// from four themes), five display choices, the column-width scale, the document-output share
// and the program and data folders. Every control writes its setting at once; OK checks the
// folders and the colours and writes "ColorSet.txt", "OptionSet.txt" and "FileLoc.txt"; Cancel,
// Escape and the title-bar close box put every setting back. Afterwards the command repaints
// the open worksheets in the new colours and rescales the active one's columns.
//
// Folders: the drive list offers the mounted volumes, the folder list the folders along the
// path and below it. A folder choice is checked by pointing both lists at it.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStorageInfo;
class QTabWidget;

namespace kalv::app {

class RunError;
class Worksheet;

// The status and message of a folder check that failed with this error: 2 drive not found
// (53), 3 drive not available (68), 4 path not found (76), 5 invalid or blank path (380), 1 any
// other error.
struct FolderCheckFailure {
    std::int16_t status = 0;
    QString message;
};
FolderCheckFailure folderCheckFailure(const RunError& error, const QString& path);

// The folder list: the folders from the root down to the current one, then the current one's
// sub-folders. A double click (or Enter) on an entry makes it the current folder.
class FolderListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit FolderListBox(QWidget* parent = nullptr);
    // The current folder, without a trailing "/" (the root is "/").
    QString path() const { return path_; }
    // Raises 76 when the folder does not exist, 380 for a path that is not absolute; the list
    // keeps its folder then. Setting it in code raises no change.
    void setPath(const QString& path);

  signals:
    // The user chose another folder.
    void pathChosen();

  private:
    QString path_;
};

// The drive list: the root folders of the mounted volumes.
class DriveListBox : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The root of the volume the path lies on (its nearest existing folder); raises 380 for a
    // path that is not absolute and 68 when the volume is not available.
    static QString volumeOf(const QString& path);
    // The root of the volume holding an existing folder, from the mount list's entry for it;
    // raises 68 when that volume is not available. A folder the list has no entry for lies on
    // its own file system, which is available: the root is where that file system begins.
    static QString volumeRoot(const QString& folder, const QStorageInfo& entry);
    QString drive() const { return currentText(); }
    // Points the list at the volume of the path, without raising a change.
    void setDrive(const QString& path);

  signals:
    void driveChosen();
};

class frmOptions : public QDialog {
    Q_OBJECT

  public:
    static inline const QString kCaption = QStringLiteral("Options");

    explicit frmOptions(QWidget* owner = nullptr);

    QTabWidget* tbsOptions = nullptr;
    // Select Colors
    QPushButton* Command1 = nullptr;  // protected cells
    QPushButton* Command2 = nullptr;  // input cells
    QPushButton* Command4 = nullptr;  // Low contrast
    QPushButton* Command3 = nullptr;  // Medium contrast
    QPushButton* Command5 = nullptr;  // Default colors
    QPushButton* Command6 = nullptr;  // High contrast
    // File Locations
    QLineEdit* Text1 = nullptr;  // program folder
    QLineEdit* Text2 = nullptr;  // data folder
    DriveListBox* cboDriveSelect = nullptr;
    FolderListBox* DirDefaultFiles = nullptr;
    // General Choices
    QCheckBox* chkSSMaximize = nullptr;
    QCheckBox* chkInfMaximize = nullptr;
    QCheckBox* chkOutputMaximize = nullptr;
    QCheckBox* chkPrintWithoutShading = nullptr;
    QCheckBox* chkNotDisplayHelpForm = nullptr;
    QLineEdit* txtScaleColumnWidth = nullptr;
    QLineEdit* txtPctShowDocOutput = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    std::int16_t ActiveFolderBox = 1;  // 1 program folder box, 2 data folder box
    QString PathUnderCheck;
    std::int16_t FolderCheckStatus = 0;

    // Checks PathUnderCheck (trimmed) by pointing the drive and folder lists at it; on failure
    // shows why, and the active folder box gets the folder list's folder.
    void CheckFolderPath(std::int16_t& status);
    // A folder box got the focus (box 1 or 2).
    void FolderBox_GotFocus(int box);
    void cmdOK_Click();
    void cmdCancel_Click();
    // Edits one colour in the colour dialog; a cancelled dialog keeps it.
    void PickCellColor(std::int32_t& colour);

    // Escape, the Cancel button and the title-bar close box all cancel.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void showColours();
    void applyTheme(std::int32_t protectedColour);
    void cboDriveSelect_Change();
    void DirDefaultFiles_Change();
    QLineEdit* activeFolderBox() const { return ActiveFolderBox == 2 ? Text2 : Text1; }

    struct Saved {
        std::int32_t protectedColour, inputColour;
        QString programFolder, dataFolder;
        std::int32_t maximizeWorksheets;
        std::int16_t maximizeDescriptions, maximizeOutput, printWithoutShading, noStartupHelp;
        std::int32_t scale, percent;
    } saved_{};
    bool cancelled_ = false;
};

// The colours and columns of a worksheet after the Options dialog: cells of the old protected
// or input colour get the new one; with a new scale every column is rescaled (whole twips).
void RepaintWorksheet(Worksheet& worksheet, std::int32_t oldProtected, std::int32_t oldInput,
                      std::int32_t newProtected, std::int32_t newInput);
void RescaleWorksheetColumns(Worksheet& worksheet, std::int32_t oldScale, std::int32_t newScale);

// View > Options.
void mnuViewOptions_Click();

}  // namespace kalv::app
