// The program's own help windows: the getting-started window (a child of the main window,
// shown once after the welcome screen), the instructions for printing the user manual (a modal
// dialog), the data-entry help windows of QFIVE, CORMOR and TIMSER, and the print-outs of the
// first two.
#pragma once

#include "print/print_dialogs.h"
#include "print/print_document.h"

#include <QDialog>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kalv::app {

// --- getting-started window ---------------------------------------------------------------

inline const QString kGettingStartedCaption =
    QString(41, u' ') + QStringLiteral("GETTING STARTED WITH KALVENO");
// The three headings and their paragraphs (each paragraph begins with five blanks).
const std::array<QString, 3>& gettingStartedHeadings();
const std::array<QString, 3>& gettingStartedParagraphs();

// Positions in twips from the window's inner size.
struct TwipsBox {
    int left = 0, top = 0, width = 1, height = 1;
    bool operator==(const TwipsBox&) const = default;
};
struct StartupHelpLayout {
    TwipsBox print;
    std::array<TwipsBox, 3> headings;
    std::array<TwipsBox, 3> paragraphs;
};
StartupHelpLayout startupHelpLayout(int innerWidthTwips, int innerHeightTwips);

class frmStartupHelp : public QWidget {
    Q_OBJECT

  public:
    explicit frmStartupHelp(QWidget* parent = nullptr);
    ~frmStartupHelp() override;

    QPushButton* cmdPrintButton = nullptr;
    std::array<QLabel*, 3> headings{};
    std::array<QLabel*, 3> paragraphs{};

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    double twipsPerPixel_ = 15.0;
};

// Shows the getting-started window in the main window: 9210 x 5570 twips at (CentredLeft,
// CentredTop). Nothing when it has been closed before (it is shown once a run).
void ShowGettingStartedWindow();

// --- instructions for printing the manual ----------------------------------------------------

inline const QString kPrintManualCaption =
    QString(32, u' ') + QStringLiteral("How to print KALVENO manual");
const QString& manualHeader();
// The two paragraphs, which name the folder of the help pages in use.
std::array<QString, 2> manualParagraphs();

class frmPrintManual : public QDialog {
    Q_OBJECT

  public:
    explicit frmPrintManual(QWidget* owner);

    QLabel* lblHeader = nullptr;
    std::array<QLabel*, 2> paragraphs{};
    QPushButton* cmdPrintManual = nullptr;
    QPushButton* OKButton = nullptr;
};

// --- data-entry help windows ---------------------------------------------------------------

// The texts of one application's window.
struct DataEntryHelpText {
    QString caption;
    QString header;
    QString text;
};
// For "QFIVE", "CORMOR" and "TIMSER".
DataEntryHelpText dataEntryHelpText(const QString& applicationName);

class frmDataEntryHelp : public QWidget {
    Q_OBJECT

  public:
    explicit frmDataEntryHelp(const DataEntryHelpText& text);

    QLabel* lblHeader = nullptr;
    QPlainTextEdit* txtMain = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    double twipsPerPixel_ = 15.0;
};
// Text box and header from the window's inner size in twips.
struct DataEntryHelpLayout {
    TwipsBox header;
    TwipsBox text;
};
DataEntryHelpLayout dataEntryHelpLayout(int innerWidthTwips, int innerHeightTwips);

// Shows the window of "QFIVE", "CORMOR" or "TIMSER" without waiting and without an owner,
// loading it first if needed.
void ShowDataEntryHelpWindow(const QString& applicationName);

// --- print-outs ----------------------------------------------------------------------------

struct PrintParagraph {
    QString text;
    double points = 10;
    bool bold = false;
    bool operator==(const PrintParagraph&) const = default;
};
std::vector<PrintParagraph> gettingStartedPrintout();
std::vector<PrintParagraph> manualPrintout();

// Prints the paragraphs as the program's print document, after the printer dialog, with the
// preview window hidden; the dialog proposes a PDF named after `what` ("KALVENO getting
// started.pdf"). A cancelled dialog prints nothing and says nothing, any other failure is shown.
void PrintParagraphs(const std::vector<PrintParagraph>& paragraphs, const QString& what,
                     QWidget* parent);

}  // namespace kalv::app
