/*
 * Builds the selection window: two bold wrapped notes, a grid of twenty buttons in two columns of
 * ten taken from the catalogue's alphabetical order, a "None (cancel)" button spanning both
 * columns, and a button that opens the application chooser. An application button writes its short
 * name to globals().SelectedApplication, "None" writes "NONE", and a close by the frame writes "",
 * each before the window closes.
 */
#include "applications/frm_application_selection.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "applications/catalogue.h"
#include "applications/frm_application_hotlink.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

frmApplicationSelection::frmApplicationSelection(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmApplicationSelection"));
    setWindowTitle(QStringLiteral("Application Selection Form"));
    auto* layout = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        QStringLiteral("The selected file is not in the KALVENO version 4 format."), this);
    auto* label2 = new QLabel(
        QStringLiteral("If this is an input from a previous version of KALVENO, select the "
                       "application name.  Otherwise, select \"none\" to cancel."),
        this);
    for (QLabel* l : {label1, label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto* grid = new QGridLayout;
    const auto& order = ApplicationsInAlphabeticalOrder();
    // Button i goes to row i % 10 and column i / 10, so i = 13 sits in row 3 of the second column;
    // buttons_ keeps the same index.
    for (int i = 0; i < 20; ++i) {
        const QString name = ApplicationShortName(order[static_cast<std::size_t>(i)]);
        auto* button = new QPushButton(name, this);
        button->setObjectName(QStringLiteral("cmd") + name);
        // Without auto-default, giving a button focus does not make it the one Enter presses.
        button->setAutoDefault(false);
        grid->addWidget(button, i % 10, i / 10);
        // The lambda captures name by value, so each button keeps its own short name after the
        // loop's variable is gone.
        connect(button, &QPushButton::clicked, this, [this, name] {
            globals().SelectedApplication = name;
            accept();
        });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    none_ = new QPushButton(QStringLiteral("None (cancel)"), this);
    none_->setAutoDefault(false);
    grid->addWidget(none_, 10, 0, 1, 2);
    layout->addLayout(grid);
    view_ = new QPushButton(QStringLiteral("View File Descriptions"), this);
    view_->setAutoDefault(false);
    layout->addWidget(view_);
    setMinimumWidth(420);
    connect(none_, &QPushButton::clicked, this, [this] {
        globals().SelectedApplication = QStringLiteral("NONE");
        accept();
    });
    connect(view_, &QPushButton::clicked, this, [this] {
        // The chooser opens in its normal state, whatever the option says, and its answer
        // (a short name or "") is this window's answer.
        frmApplicationHotlink chooser(this);
        chooser.exec();
        accept();
    });
}

// Clearing before the base reject means a close by the frame or by Escape leaves "" rather than
// the answer of an earlier showing.
void frmApplicationSelection::reject() {
    globals().SelectedApplication.clear();
    QDialog::reject();
}

// exec runs the window modally and it is destroyed on return, so callers read the answer from the
// globals.
void ShowApplicationSelection() {
    frmApplicationSelection window(globals().MainForm);
    window.exec();
}

}  // namespace kalv::app
