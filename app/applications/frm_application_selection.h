// The selection window ("Application Selection Form") that the import of earlier-version
// input files shows to ask which application a file belongs to. Its answer is left in the
// program-wide SelectedApplication: a short name, "NONE" for "None (cancel)", or "" when
// nothing was chosen.
#pragma once

#include <QDialog>
#include <array>

class QPushButton;

namespace kalv::app {

class frmApplicationSelection : public QDialog {
    Q_OBJECT
  public:
    explicit frmApplicationSelection(QWidget* owner = nullptr);

    // The twenty application buttons in the order of their columns (BENHR ... ICM, then LIFTB
    // ... WIDOW), and the two others.
    QPushButton* applicationButton(int index) const { return buttons_[index]; }
    QPushButton* cmdNone() const { return none_; }
    QPushButton* cmdViewDescriptions() const { return view_; }

  public slots:
    // Closing the window by its frame chooses nothing.
    void reject() override;

  private:
    std::array<QPushButton*, 20> buttons_{};
    QPushButton* none_ = nullptr;
    QPushButton* view_ = nullptr;
};

// Shows the selection window modally, owned by the main window; the answer is in
// globals().SelectedApplication afterwards.
void ShowApplicationSelection();

}  // namespace kalv::app
