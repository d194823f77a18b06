// The page selection dialog: asks for the first and last page to print, checks the range each
// time the focus leaves one of its boxes, and hands the answer back through the globals
// PageSelectionOK, FirstPageToPrint and LastPageToPrint. Its close box counts as Cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalv::app {

// The error of a page range, checked in this order with the last failing check winning: last
// page above the total, first page below 1, first page above the last; "" when none fails.
QString PageRangeError(double totalPages, double firstPage, double lastPage);

class frmSelectPages : public QDialog {
    Q_OBJECT
  public:
    explicit frmSelectPages(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* lblMaxPages = nullptr;
    QLineEdit* txtFirstPage = nullptr;
    QLineEdit* txtLastPage = nullptr;
    QLabel* ErrMessages = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void ValidatePageRange();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public slots:
    // Cancel, Escape and the close box.
    void reject() override;

  private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

// Fills the dialog with the total and the default range, shows it modally and returns whether
// the user chose OK; the range is then in FirstPageToPrint and LastPageToPrint.
bool AskPageRange(int totalPages, int defaultFirst, int defaultLast, QWidget* parent);

// Answers the page selection in place of the dialog, for tools that run without a user: the
// range chosen, or nothing for Cancel. nullptr shows the dialog again.
using PageRangeAnswer =
    std::function<std::optional<std::pair<double, double>>(int total, int first, int last)>;
void SetPageRangeAnswer(PageRangeAnswer answer);

}  // namespace kalv::app
