/*
 * Asks the user for a page range to print and records the answer in the globals PageSelectionOK,
 * FirstPageToPrint and LastPageToPrint, which callers read after AskPageRange returns. The dialog
 * checks the boxes with PageRangeError whenever a box loses focus and again on OK. OK with an
 * error shows a message and leaves the dialog open. A function given to SetPageRangeAnswer lets
 * AskPageRange answer without showing the dialog.
 */
#include "print/frm_select_pages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

#include "common/message_box.h"
#include "common/numbers.h"
#include "common/twips.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

// A box's number, read as a leading number; a number too large for a double reads as a page
// far beyond any document.
double pageNumberOf(const QString& text) {
    try {
        return Val(text);
    } catch (const RunError&) {
        // A too-large number with a leading minus reads as -1e300, so it fails the first-page
        // check.
        return text.trimmed().startsWith(u'-') ? -1e300 : 1e300;
    }
}

}  // namespace

QString PageRangeError(double totalPages, double firstPage, double lastPage) {
    QString error;
    // Each later check overwrites the earlier message, so only the last failing one shows. With 5
    // pages, first 0 and last 9 gives the below-1 message, and first 6 and last 2 gives the
    // greater-than message.
    if (lastPage > totalPages)
        error = QStringLiteral("Error:  Value of last page more than the total pages.");
    if (firstPage < 1) error = QStringLiteral("Error:  Value of first page below 1.");
    if (firstPage > lastPage)
        error = QStringLiteral("Error:  Value of first page greater than last page.");
    return error;
}

frmSelectPages::frmSelectPages(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectPages"));
    setWindowTitle(QStringLiteral("Page Selection"));
    // A fixed border: no minimise or maximise box, the design size kept.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(QStringLiteral("Select page numbers to be printed"), this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont larger = Label1->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    Label1->setFont(larger);
    lblMaxPages = new QLabel(QStringLiteral("1"), this);
    lblMaxPages->setObjectName(QStringLiteral("lblMaxPages"));
    txtFirstPage = new QLineEdit(QStringLiteral("1"), this);
    txtFirstPage->setObjectName(QStringLiteral("txtFirstPage"));
    txtLastPage = new QLineEdit(QStringLiteral("1"), this);
    txtLastPage->setObjectName(QStringLiteral("txtLastPage"));
    ErrMessages = new QLabel(this);
    ErrMessages->setObjectName(QStringLiteral("ErrMessages"));
    ErrMessages->setStyleSheet(QStringLiteral("color: red"));
    ErrMessages->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // No key presses OK: Enter moves between the boxes.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Total pages:"), this), 1, 0);
    grid->addWidget(lblMaxPages, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("First page"), this), 2, 0);
    grid->addWidget(txtFirstPage, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Last page"), this), 3, 0);
    grid->addWidget(txtLastPage, 3, 1);
    grid->addWidget(ErrMessages, 4, 0, 1, 3);
    grid->addWidget(cmdOK, 1, 2);
    grid->addWidget(cmdCancel, 2, 2);

    const double tpp = globals().TwipsPerPixel;
    // The design size in twips, grown to the layout's size hint so that larger fonts still fit.
    setFixedSize(
        QSize(pixelsFromTwips(4680, tpp), pixelsFromTwips(3420, tpp)).expandedTo(sizeHint()));

    txtFirstPage->installEventFilter(this);
    txtLastPage->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectPages::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectPages::cmdCancel_Click);

    // Load.
    Globals& g = globals();
    // At this point lblMaxPages still says 1, so LastPageToPrint starts at 1. The numbers
    // AskPageRange puts in the boxes reach the globals only through OK.
    g.PageSelectionOK = 0;
    g.FirstPageToPrint = 1;
    g.LastPageToPrint = pageNumberOf(lblMaxPages->text());
}

void frmSelectPages::ValidatePageRange() {
    ErrMessages->setText(PageRangeError(pageNumberOf(lblMaxPages->text()),
                                        pageNumberOf(txtFirstPage->text()),
                                        pageNumberOf(txtLastPage->text())));
}

bool frmSelectPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFirstPage || watched == txtLastPage) {
        if (event->type() == QEvent::FocusOut) {
            ValidatePageRange();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // With only two boxes, each of these keys moves to the other one. Returning true keeps
            // the key from the box, and the focus change validates the box that was left.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
                key == Qt::Key_Down) {
                (watched == txtFirstPage ? txtLastPage : txtFirstPage)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectPages::cmdOK_Click() {
    // A click on OK checks the boxes first, as leaving a box does.
    ValidatePageRange();
    Globals& g = globals();
    // This is set before the error test, so while the dialog stays open the flag is provisional;
    // any later close through reject sets it back to 0.
    g.PageSelectionOK = 1;
    g.FirstPageToPrint = pageNumberOf(txtFirstPage->text());
    g.LastPageToPrint = pageNumberOf(txtLastPage->text());
    // An error keeps the dialog open for correction.
    if (!ErrMessages->text().isEmpty()) {
        msgBox(QStringLiteral("Please correct error before trying to print."));
        return;
    }
    accept();
}

void frmSelectPages::cmdCancel_Click() { reject(); }

void frmSelectPages::reject() {
    // Cancel, Escape and the close box all come here, so every dismissal other than OK leaves the
    // flag at 0.
    globals().PageSelectionOK = 0;
    QDialog::reject();
}

namespace {

PageRangeAnswer& pageRangeAnswer() {
    // Empty until SetPageRangeAnswer gives it a function.
    static PageRangeAnswer answer;
    return answer;
}

}  // namespace

void SetPageRangeAnswer(PageRangeAnswer answer) { pageRangeAnswer() = std::move(answer); }

bool AskPageRange(int totalPages, int defaultFirst, int defaultLast, QWidget* parent) {
    // A set answer function stands in for the dialog. An empty result means cancelled, and a
    // returned range is stored as given, without PageRangeError's checks.
    if (pageRangeAnswer()) {
        Globals& g = globals();
        const auto range = pageRangeAnswer()(totalPages, defaultFirst, defaultLast);
        g.PageSelectionOK = range ? 1 : 0;
        if (range) std::tie(g.FirstPageToPrint, g.LastPageToPrint) = *range;
        return g.PageSelectionOK == 1;
    }
    frmSelectPages dialog(parent);
    dialog.lblMaxPages->setText(QString::number(totalPages));
    dialog.txtFirstPage->setText(QString::number(defaultFirst));
    dialog.txtLastPage->setText(QString::number(defaultLast));
    // exec's result is not used; the globals set by OK or reject carry the answer.
    dialog.exec();
    return globals().PageSelectionOK == 1;
}

}  // namespace kalv::app
