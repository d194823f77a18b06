/*
 * Builds the program's fixed help windows and their print-outs. These are the getting-started
 * child window, the modal dialog on printing the manual, and a top-level data-entry window for
 * each of QFIVE, CORMOR and TIMSER. Each window and its print-out take their text from the same
 * functions, so both show the same words. The getting-started and data-entry windows lay out their
 * widgets in twips through a layout function called from resizeEvent, converting to pixels with a
 * DPI-based ratio. Windows are registered as loaded forms, so a second request shows the existing
 * one.
 */
#include "shell/help_windows.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "common/held_keys.h"
#include "common/message_box.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/twips.h"
#include "print/frm_print_preview.h"
#include "print/pdf_proposal.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/help.h"
#include "shell/main_window.h"

namespace kalv::app {

namespace {

// Five spaces that indent the first line of each paragraph, on screen and in print.
const QString kFive = QString(5, u' ');

QFont withPoints(QFont font, double points, bool bold = false) {
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void place(QWidget* w, const TwipsBox& b, double twipsPerPixel) {
    // Each side is at least one pixel, so a widget never collapses to nothing when the window is
    // very small.
    w->setGeometry(pixelsFromTwips(b.left, twipsPerPixel), pixelsFromTwips(b.top, twipsPerPixel),
                   std::max(1, pixelsFromTwips(b.width, twipsPerPixel)),
                   std::max(1, pixelsFromTwips(b.height, twipsPerPixel)));
}

int innerTwips(int pixels, double twipsPerPixel) {
    // The layout functions take the window's pixel size converted to twips and rounded to whole
    // twips.
    return int(std::lround(twipsFromPixels(pixels, twipsPerPixel)));
}

}  // namespace

// --- getting-started window ---------------------------------------------------------------

const std::array<QString, 3>& gettingStartedHeadings() {
    // Headings and paragraphs share an index, so heading i goes with paragraph i both in the
    // window and in the print-out.
    static const std::array<QString, 3> headings = {
        QStringLiteral("To enter new data and run a KALVENO application"),
        QStringLiteral("To modify existing data and run a KALVENO application"),
        QStringLiteral("To import from a previous version of KALVENO and run a KALVENO "
                       "application"),
    };
    return headings;
}

const std::array<QString, 3>& gettingStartedParagraphs() {
    // Appended to each of the three paragraphs; it starts with two spaces so that it follows on
    // from the last sentence.
    static const QString helpPointer = QStringLiteral(
        "  For further help, click the \"Data Entry Help\" button at the top right "
        "of the worksheet or choose an item of the Help menu.");
    static const std::array<QString, 3> paragraphs = {
        kFive +
            QStringLiteral(
                "Choose New from the File menu and pick the application from the descriptions "
                "that are shown, or pick it directly from the Application menu (its Description "
                "item opens the same descriptions).  Enter the data in the shaded input areas of "
                "the worksheet; the cells of the other colour are protected.  Click the Run "
                "button of the toolbar (or Calculate Output in the Run menu) to compute the "
                "output, then save the input data with Save Input Data As in the File menu.") +
            helpPointer,
        kFive +
            QStringLiteral("Choose Open from the File menu and select the input file.  Modify the "
                           "data in the shaded input areas, click Run, and save the changes with "
                           "Save Input Data in the File menu.") +
            helpPointer,
        kFive +
            QStringLiteral(
                "Choose Open from the File menu and select the input file of the previous "
                "version.  KALVENO recognises the earlier format and asks for the application "
                "the file belongs to; the worksheet of that application then opens with the "
                "imported data.  Click Run to compute the output, then save the data in the "
                "current format with Save Input Data As in the File menu.") +
            helpPointer,
    };
    return paragraphs;
}

StartupHelpLayout startupHelpLayout(int W, int /*H*/) {
    StartupHelpLayout l;
    // All boxes are in twips, and the Print button sits at the top right, 15 twips from the edge:
    // for W = 9000 it spans 8460 to 8985.
    l.print = {W - 540, 40, 525, 325};
    const int headingTops[] = {130, 2060, 3470};
    const int paragraphTops[] = {430, 2360, 3770};
    const int paragraphHeights[] = {1630, 1110, 1800};
    // Paragraphs are inset by 4% of the width and take 92% of it, rounded half to even: for W =
    // 9000 they start at 360, are 8280 wide and leave 360 on the right.
    const int pLeft = std::max(1, int(roundHalfEven(W * 0.04)));
    const int pWidth = std::max(1, int(roundHalfEven(W * 0.92)));
    for (int i = 0; i < 3; ++i) {
        // Headings span the full width and are centred by their alignment; all tops and heights
        // are fixed, so the window's height plays no part.
        l.headings[i] = {0, headingTops[i], std::max(1, W), 300};
        l.paragraphs[i] = {pLeft, paragraphTops[i], pWidth, paragraphHeights[i]};
    }
    return l;
}

frmStartupHelp::frmStartupHelp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStartupHelp"));
    setWindowTitle(kGettingStartedCaption);
    // The ratio is fixed at construction and used for every later layout.
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiX());
    setAutoFillBackground(true);
    QPalette p = palette();
    // The background takes the palette's light colour instead of the usual window colour.
    p.setColor(QPalette::Window, p.color(QPalette::Light));
    setPalette(p);
    for (int i = 0; i < 3; ++i) {
        // The labels take the widget's font at 9.75 points bold and at 8.25 points; their geometry
        // is left to resizeEvent.
        headings[i] = new QLabel(gettingStartedHeadings()[i], this);
        headings[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        headings[i]->setFont(withPoints(font(), 9.75, true));
        paragraphs[i] = new QLabel(gettingStartedParagraphs()[i], this);
        paragraphs[i]->setWordWrap(true);
        paragraphs[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        paragraphs[i]->setFont(withPoints(font(), 8.25));
    }
    IgnoreKeysHeldWhenShown(this);
    cmdPrintButton = new QPushButton(QStringLiteral("Print"), this);
    cmdPrintButton->setObjectName(QStringLiteral("cmdPrintButton"));
    connect(cmdPrintButton, &QPushButton::clicked, this, [this] {
        // Printing builds a paragraph list from the same texts, and "getting started" goes into
        // the proposed PDF name.
        PrintParagraphs(gettingStartedPrintout(), QStringLiteral("getting started"), this);
    });
}

// Clearing the flag here as well covers a window that is deleted without a close event.
frmStartupHelp::~frmStartupHelp() { globals().StartupHelpOpen = false; }

void frmStartupHelp::closeEvent(QCloseEvent* event) {
    // After this, ShowGettingStartedWindow does nothing until StartupHelpOpen is set again.
    globals().StartupHelpOpen = false;
    // Closed is unloaded, also before the window is deleted.
    if (loadedForm(Form::frmStartupHelp) == this) setLoadedForm(Form::frmStartupHelp, nullptr);
    event->accept();
}

void frmStartupHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const StartupHelpLayout l = startupHelpLayout(innerTwips(width(), twipsPerPixel_),
                                                  innerTwips(height(), twipsPerPixel_));
    place(cmdPrintButton, l.print, twipsPerPixel_);
    for (int i = 0; i < 3; ++i) {
        place(headings[i], l.headings[i], twipsPerPixel_);
        place(paragraphs[i], l.paragraphs[i], twipsPerPixel_);
    }
    // The first heading, from 130 to 430 twips down and across the whole width, overlaps the
    // button at 40 to 365, so the button is put back on top after every layout.
    cmdPrintButton->raise();
}

void ShowGettingStartedWindow() {
    Globals& g = globals();
    // The window is shown only while the main window exists and the flag says the window is open.
    if (!g.MainForm || !g.StartupHelpOpen) return;
    QWidget* form = loadedForm(Form::frmStartupHelp);
    QMdiSubWindow* frame = nullptr;
    if (!form) {
        // The form is made without a parent, and addChildWindow places it in the main window's
        // area.
        form = new frmStartupHelp;
        frame = g.MainForm->addChildWindow(form);
        // A close box, but no minimise or maximise box.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        setLoadedForm(Form::frmStartupHelp, form);
    } else {
        // A registered window is reused with the subwindow it was added to; if its parent is
        // anything else, the call stops.
        frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    }
    if (!frame) return;
    // Size and position are set on every call, so showing the window again also restores its size
    // and moves it back to the centred place.
    frame->resize(pixelsFromTwips(9210, g.TwipsPerPixel), pixelsFromTwips(5570, g.TwipsPerPixel));
    frame->move(pixelsFromTwips(g.CentredLeft, g.TwipsPerPixel),
                pixelsFromTwips(g.CentredTop, g.TwipsPerPixel));
    frame->show();
}

// --- instructions for printing the manual ----------------------------------------------------

const QString& manualHeader() {
    static const QString header = QStringLiteral(
        "No separate users manual comes with KALVENO for Linux: its help pages take its place.");
    return header;
}

std::array<QString, 2> manualParagraphs() {
    // The pages are named where this copy reads them, so that the user can find them in a
    // file manager or a web browser.
    const QString helpFile = HelpFileSetting();
    // The wording depends on whether a help file was found; with one, the folder is named with the
    // platform's separators and the contents page is given as the place to begin.
    const QString pages =
        helpFile.isEmpty()
            ? QStringLiteral(
                  "The help pages are not installed with this copy of KALVENO, so "
                  "there are none to print.")
            : QStringLiteral(
                  "The help pages are shown through the Help menu.  To print one, "
                  "open its file in a web browser and print it from there: the pages "
                  "are the files ending in \".htm\" in the folder \"%1\", beginning "
                  "with \"%2\".")
                  .arg(QDir::toNativeSeparators(helpFile), kContentsPage);
    return {
        kFive + pages,
        kFive + QStringLiteral("The getting-started text is printed with the \"Print\" button of "
                               "the getting-started window, which KALVENO shows when it starts "
                               "unless the options turn it off.  These instructions are printed "
                               "with the \"Print\" button below."),
    };
}

frmPrintManual::frmPrintManual(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPrintManual"));
    setWindowTitle(kPrintManualCaption);
    // Because the dialog is modal, exec in mnuPDFManual_Click returns only when the dialog is
    // closed.
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Unlike the getting-started window, this dialog is laid out by Qt layouts, not in twips.
    lblHeader = new QLabel(manualHeader(), this);
    lblHeader->setWordWrap(true);
    lblHeader->setFont(withPoints(font(), 9.75, true));
    layout->addWidget(lblHeader);
    const std::array<QString, 2> texts = manualParagraphs();
    for (int i = 0; i < 2; ++i) {
        paragraphs[i] = new QLabel(texts[i], this);
        paragraphs[i]->setWordWrap(true);
        layout->addWidget(paragraphs[i]);
    }
    auto* buttons = new QHBoxLayout;
    IgnoreKeysHeldWhenShown(this);
    cmdPrintManual = new QPushButton(QStringLiteral("Print"), this);
    cmdPrintManual->setObjectName(QStringLiteral("cmdPrintManual"));
    OKButton = new QPushButton(QStringLiteral("Close"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdPrintManual);
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    connect(cmdPrintManual, &QPushButton::clicked, this, [this] {
        PrintParagraphs(manualPrintout(), QStringLiteral("manual instructions"), this);
    });
    // Close only accepts; the dialog prints nothing by itself.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 300);
}

// --- data-entry help windows ---------------------------------------------------------------

DataEntryHelpText dataEntryHelpText(const QString& name) {
    // Returns the caption, header and body of one application's data-entry window, with lines
    // ended by "\r\n"; an unknown name gives all three empty.
    const QString caption = QStringLiteral("KALVENO for Linux (Version 4.3)");
    const QString title = QStringLiteral(
        "Title:  Up to 72 characters.  The title is printed in the heading of every page of the "
        "output.\r\n\r\n");
    // Shared by CORMOR and TIMSER, which both take a life-table column, an age and an interval.
    const QString lifeTableEntry = QStringLiteral(
        "Life-table column:  The column of the life table to which the mortality value belongs: "
        "m(x,n), q(x,n), l(x) or e(x).\r\n\r\n"
        "Life-table age:  The starting age of the age group of the value: 0 for the age group "
        "0-1, 1 for 1-5, 5 for 5-10, 10 for 10-15, ... 80 for 80-85.  The ages 2, 3 and 4 can "
        "only be used with l(x).\r\n\r\n"
        "Age-group interval n:  The length of the age group.  0 or a missing value stands for "
        "the distance to the next age group.\r\n\r\n");
    // QFIVE and CORMOR use the program caption, while TIMSER's window is captioned "Form1".
    if (name == u"QFIVE") {
        return {caption, QStringLiteral("Data required for QFIVE"),
                title + QStringLiteral(
                            "Month and year of enumeration:  The month and the year in which the "
                            "census or survey was taken.\r\n\r\n"
                            "Sex:  The sex to which the estimates refer: male, female or both "
                            "sexes.\r\n\r\n"
                            "Sex ratio at birth:  Male births per female birth.  The previous "
                            "version of KALVENO always used 1.05.\r\n\r\n"
                            "Mean age of childbearing:  Used only for data tabulated by age of "
                            "mother.  It can be computed from the births B(x-y) to women aged x "
                            "to y as\r\n"
                            "     M = (17.5\u00b7B(15-20) + 22.5\u00b7B(20-25) + ... + "
                            "47.5\u00b7B(45-50)) / (B(15-20) + ... + B(45-50))\r\n"
                            "or approximated with the FERTCB or FERTPF application.\r\n\r\n"
                            "Data definition:  What the three data columns hold for the mothers "
                            "aged 15-20 to 45-50, one of:\r\n"
                            "     1. Number of children ever born, number of children surviving "
                            "and number of women\r\n"
                            "     2. Number of children ever born, number of children dead and "
                            "number of women\r\n"
                            "     3. Number of children surviving, number of children dead and "
                            "number of women\r\n"
                            "     4. Average number of children ever born and proportion of "
                            "children dead\r\n"
                            "     5. Average number of children ever born and average number of "
                            "children surviving\r\n")};
    }
    if (name == u"CORMOR") {
        return {caption, QStringLiteral("Data required for CORMOR"),
                title +
                    QStringLiteral("Sex:  Males or females.\r\n\r\n"
                                   "Mortality value:  The value of the life-table column at the "
                                   "given age that every model life table is matched "
                                   "to.\r\n\r\n") +
                    lifeTableEntry};
    }
    if (name == u"TIMSER") {
        return {QStringLiteral("Form1"), QStringLiteral("Data required for TIMSER"),
                title +
                    QStringLiteral(
                        "Sex:  Males or females.\r\n\r\n"
                        "Model life table pattern:  The user-defined model or one of the nine "
                        "families 1 to 9 (Orvanta Latin American, Chilean, South Asian, Far East "
                        "Asian and General; Coale-Demeny West, North, East and South).  New "
                        "tables reaching the age group 100+ exist for these families.\r\n\r\n"
                        "Label of user-defined model:  A name for your own pattern.\r\n\r\n"
                        "nqx values of user-defined model:  At least through the age group 60-65 "
                        "and at most through 80-85; each value from 0 to 1.\r\n\r\n") +
                    lifeTableEntry +
                    QStringLiteral(
                        "Label per time point:  A year or any other label; it is only "
                        "displayed.\r\n\r\n"
                        "Mortality values:  Up to 100 values, one per time point.  Blank entries "
                        "are ignored.\r\n\r\n"
                        "Life-table column to display:  The column of the model life tables that "
                        "the output shows for every time point.\r\n")};
    }
    return {};
}

DataEntryHelpLayout dataEntryHelpLayout(int W, int H) {
    DataEntryHelpLayout l;
    l.header = {0, 0, std::max(1, W), 240};
    // The header is 240 twips tall, and the text starts under it, 10 twips in from each side and
    // ending 10 twips above the bottom: for 7200 by 6000 it is at 10, 240 and 7180 by 5750.
    l.text = {10, 240, std::max(1, W - 20), std::max(1, H - 250)};
    return l;
}

frmDataEntryHelp::frmDataEntryHelp(const DataEntryHelpText& text) : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmDataEntryHelp"));
    setWindowTitle(text.caption);
    twipsPerPixel_ = twipsPerPixelForDpi(logicalDpiX());
    lblHeader = new QLabel(text.header, this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblHeader->setFont(withPoints(font(), 9.75, true));
    txtMain = new QPlainTextEdit(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setReadOnly(true);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The "\r\n" breaks are made single newlines before the text is shown.
    txtMain->setPlainText(QString(text.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The window opens at 7200 by 6000 twips, converted with its own ratio.
    resize(pixelsFromTwips(7200, twipsPerPixel_), pixelsFromTwips(6000, twipsPerPixel_));
}

void frmDataEntryHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const DataEntryHelpLayout l = dataEntryHelpLayout(innerTwips(width(), twipsPerPixel_),
                                                      innerTwips(height(), twipsPerPixel_));
    place(lblHeader, l.header, twipsPerPixel_);
    place(txtMain, l.text, twipsPerPixel_);
}

void ShowDataEntryHelpWindow(const QString& name) {
    // Names other than the three are ignored.
    Form form;
    if (name == u"QFIVE")
        form = Form::frmQfiveHelp;
    else if (name == u"CORMOR")
        form = Form::frmCormorHelp;
    else if (name == u"TIMSER")
        form = Form::frmTimserHelp;
    else
        return;
    QWidget* window = loadedForm(form);
    // There is one window per application: while a window is registered it is brought forward
    // instead of a second one being made.
    if (!window) {
        window = new frmDataEntryHelp(dataEntryHelpText(name));
        // The window is deleted on close, so closing it frees it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        setLoadedForm(form, window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// --- print-outs ----------------------------------------------------------------------------

std::vector<PrintParagraph> gettingStartedPrintout() {
    std::vector<PrintParagraph> out;
    // The list holds a 14-point title, then three sections, then two blank lines and the 8-point
    // citation: 19 paragraphs in all. Each section is two blank 12-point lines, the bold 12-point
    // heading, a blank 10-point line and the paragraph.
    out.push_back({QStringLiteral("KALVENO FOR LINUX"), 14, false});
    for (int i = 0; i < 3; ++i) {
        out.push_back({{}, 12, false});
        out.push_back({{}, 12, false});
        out.push_back({gettingStartedHeadings()[i], 12, true});
        out.push_back({{}, 10, false});
        out.push_back({gettingStartedParagraphs()[i], 10, false});
    }
    out.push_back({{}, 10, false});
    out.push_back({{}, 10, false});
    out.push_back({kSourceCitation, 8, false});
    return out;
}

std::vector<PrintParagraph> manualPrintout() {
    std::vector<PrintParagraph> out;
    out.push_back({QStringLiteral("KALVENO FOR LINUX"), 14, false});
    out.push_back({{}, 12, false});
    // This line is 12 points but starts with "Instruction", so PrintParagraphs centres it like the
    // title.
    out.push_back({QStringLiteral("Instruction for printing the KALVENO users manual"), 12, false});
    out.push_back({{}, 12, false});
    out.push_back({{}, 12, false});
    out.push_back({manualHeader() + QString(6, u' '), 10, false});
    out.push_back({{}, 10, false});
    // Each of the two manual paragraphs is followed by a blank line.
    for (const QString& p : manualParagraphs()) {
        out.push_back({p, 10, false});
        out.push_back({{}, 10, false});
    }
    out.push_back({{}, 10, false});
    out.push_back({{}, 10, false});
    out.push_back({kSourceCitation, 8, false});
    return out;
}

void PrintParagraphs(const std::vector<PrintParagraph>& paragraphs, const QString& what,
                     QWidget* parent) {
    try {
        PrintDocument& vp = VP();
        // The preview is hidden and a PDF name proposed before the print dialog opens; a false
        // result from the dialog ends the call with nothing printed.
        HidePrintPreview();
        const QString pdf = ProposedPdf(nullptr, what);
        if (!vp.PrintDialog(0, parent, pdf)) return;
        vp.StartDoc();
        vp.PdfFile = pdf;
        for (const PrintParagraph& p : paragraphs) {
            // The title lines are centred, the rest runs from the left margin.
            const bool title = p.points >= 14 || p.text.startsWith(QStringLiteral("Instruction"));
            // Only the 14-point title and the "Instruction" line qualify, so the 12-point headings
            // of the getting-started text stay left-aligned.
            vp.SetTextAlign(title ? Qt::AlignHCenter : Qt::AlignLeft);
            vp.SetFontSize(p.points);
            vp.SetFontBold(p.bold);
            vp.Paragraph(p.text);
        }
        vp.EndDoc();
        vp.DocName = kPrintDocumentName;
        // The document is sent to print only when it produced at least one page.
        if (vp.PageCount() >= 1) vp.PrintDoc();
    } catch (const RunError& e) {
        // A cancelled dialog that raises instead of returning false also ends quietly, and any
        // other run-time error is reported with the printing message.
        if (e.number() == err::DialogCancelled) return;
        msgBox(trapMessage(QStringLiteral("Error handler was activated while printing,"), e));
    }
}

}  // namespace kalv::app
