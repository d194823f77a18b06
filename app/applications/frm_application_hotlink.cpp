/*
 * Runs the dialog from which File New picks an application by classification group.
 * ApplicationChooserState holds everything the dialog shows: the group, its member codes from
 * GroupList index 1, the scroll position and kSlots slots filled from the list at that position.
 * The widgets only mirror that state through showState. Radio buttons call ApplyGroup, and the
 * scroll bars and mouse wheel call Scroll. Open stores the slot's short name in
 * globals().SelectedApplication, while any other close clears it. ChooseNewApplication runs the
 * dialog modally and then the build command of the application with that short name; positions are
 * computed in design units by LayOutChooser and converted with px.
 */
#include "applications/frm_application_hotlink.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "common/colour.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

// --- what the chooser shows -------------------------------------------------------------------

void ApplicationChooserState::Load() {
    // A fresh chooser starts with nothing selected, so ChooseNewApplication runs nothing unless
    // Open is pressed.
    globals().SelectedApplication.clear();
    ApplyGroup(1);
}

void ApplicationChooserState::ApplyGroup(int g) {
    group = g;
    // Index 0 stays 0 and members fill from index 1. Members beyond GroupList.size() - 1 are
    // dropped; with 3 members, indexes 1 to 3 are set and the rest stay 0.
    GroupList.fill(0);
    const std::vector<int>& members = Group(g).members;
    for (std::size_t i = 0; i < members.size() && i + 1 < GroupList.size(); ++i)
        GroupList[i + 1] = members[i];
    // The count is at least 1, so an empty group still gives the bars a valid range of 1 to 1.
    scrollMax = std::max(1, static_cast<int>(members.size()));
    // The list starts again at its first member, also when the bar already stood there.
    scrollValue = {1, 1};
    page(1);
}

void ApplicationChooserState::Scroll(int bar, int value) {
    value = std::clamp(value, 1, scrollMax);
    // Bar 0 is the horizontal one and any other index is the vertical one; page then sets both
    // values anyway.
    scrollValue[bar == 0 ? 0 : 1] = value;
    page(value);
}

void ApplicationChooserState::page(int value) {
    for (int k = 1; k <= kSlots; ++k) {
        // Slot k shows GroupList[value + k - 1], so with value 3, slot 2 shows index 4; indexes
        // outside the list give code 0, and so do entries past the last member.
        const int index = value + k - 1;
        const int e = index >= 0 && index < kGroupListSize ? GroupList[index] : 0;
        Slot& s = Slots[k];
        s.shortName = ApplicationShortName(e);
        s.title = ApplicationTitle(e);
        s.description = ApplicationDescription(e);
        // Slot 1 always shows, empty or not.
        s.visible = k == 1 || !s.shortName.isEmpty();
    }
    // Both bars get the same value, so whichever bar moved, the other follows.
    scrollValue = {value, value};
}

void ApplicationChooserState::Open(int k) {
    // An out-of-range slot is ignored. An empty slot 1 stores an empty name, which
    // ChooseNewApplication treats as no choice.
    if (k < 1 || k > kSlots) return;
    globals().SelectedApplication = Slots[k].shortName;
}

ChooserLayout LayOutChooser(int W, int H) {
    auto rounded = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    ChooserLayout l;
    // Left edges follow the window's centre, with minimums as floor values. For W = 8715, W / 2 -
    // 1250 is 3107.5, which rounds to L = 3108, giving option columns at 1608 and 4608.
    l.label1Left = std::max(100, rounded(W / 2.0 - 2550));
    const int L = std::max(1510, rounded(W / 2.0 - 1250));
    l.option1Left = L;
    l.leftColumnLeft = L - 1500;
    l.rightColumnLeft = L + 1500;
    l.groupBoxLeft = L - 1905;
    l.lblGroupBoxLeft = L - 500;
    l.scrollTop = std::max(1, rounded(H * 0.25));
    // This height goes negative when the window is short; applyLayout raises the pixel height to
    // at least 1.
    l.scrollHeight = H - l.scrollTop - 100;
    l.scrollLeft = std::max(1, rounded(W - 275.0));
    l.textWidth = std::max(1, rounded(W - 2100.0));
    l.openLeft = W - 1100;
    return l;
}

// --- the window ----------------------------------------------------------------------------------

namespace {

// Design size in units; the constructor converts it with px for its first size.
constexpr int kDesignWidth = 8715;
constexpr int kDesignHeight = 8115;
constexpr int kFirstSlotTop = 2040;
constexpr int kSlotPitch = 1200;
constexpr int kGroupBoxWidth = 6200;

}  // namespace

// Divides design units by kUnitsPerPixel and rounds to the nearest pixel; applyLayout and
// resizeEvent multiply the other way.
int frmApplicationHotlink::px(double units) const {
    return static_cast<int>(std::lround(units / kUnitsPerPixel));
}

frmApplicationHotlink::frmApplicationHotlink(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmApplicationHotlink"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    heading_ = new QLabel(QStringLiteral("Application Description and Selection"), this);
    QFont big = heading_->font();
    big.setPointSizeF(13.5);
    heading_->setFont(big);
    heading_->setAlignment(Qt::AlignCenter);

    groupBox_ = new QFrame(this);
    groupBox_->setFrameShape(QFrame::StyledPanel);
    groupBox_->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid gray; border-radius: 8px; }"));
    lblGroupBox_ = new QLabel(QStringLiteral("Show applications by classification group"), this);
    QFont bold = lblGroupBox_->font();
    bold.setBold(true);
    lblGroupBox_->setFont(bold);
    // Buttons are indexed from 1 like the groups. A click reapplies the group from its first
    // member, even when it is already shown, and redraws.
    for (int g = 1; g <= kGroupCount; ++g) {
        options_[g] = new QRadioButton(Group(g).caption, this);
        options_[g]->setObjectName(QStringLiteral("Option%1").arg(g));
        connect(options_[g], &QRadioButton::clicked, this, [this, g] {
            state_.ApplyGroup(g);
            showState();
        });
    }

    // Slot widgets are children of the dialog, not of their box, so applyLayout places each one in
    // dialog coordinates.
    for (int k = 1; k <= ApplicationChooserState::kSlots; ++k) {
        SlotWidgets& s = slots_[k];
        s.box = new QFrame(this);
        s.box->setObjectName(QStringLiteral("NameBox%1").arg(k));
        s.box->setAutoFillBackground(true);
        QPalette p = s.box->palette();
        p.setColor(QPalette::Window, toQColor(RGB(255, 224, 192)));
        s.box->setPalette(p);
        s.name = new QLabel(this);
        s.name->setObjectName(QStringLiteral("lblSelect%1").arg(k));
        s.name->setAlignment(Qt::AlignCenter);
        s.name->setAttribute(Qt::WA_TranslucentBackground);
        s.title = new QLineEdit(this);
        s.title->setObjectName(QStringLiteral("txtName%1").arg(k));
        s.title->setReadOnly(true);
        s.title->setAlignment(Qt::AlignCenter);
        QPalette tp = s.title->palette();
        tp.setColor(QPalette::Base, tp.color(QPalette::ToolTipBase));
        s.title->setPalette(tp);
        s.description = new QPlainTextEdit(this);
        s.description->setObjectName(QStringLiteral("txtSelect%1").arg(k));
        s.description->setReadOnly(true);
        s.open = new QPushButton(QStringLiteral("Open"), this);
        s.open->setObjectName(QStringLiteral("cmdSelect%1").arg(k));
        s.open->setAutoDefault(false);
        // The name is recorded before accept, so exec returns with SelectedApplication already
        // set.
        connect(s.open, &QPushButton::clicked, this, [this, k] {
            state_.Open(k);
            accept();
        });
    }

    vertical_ = new QScrollBar(Qt::Vertical, this);
    vertical_->setObjectName(QStringLiteral("VScrollApp2"));
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    horizontal_->setObjectName(QStringLiteral("VScrollApp"));
    horizontal_->hide();
    // Index 0 is the horizontal bar and 1 the vertical one, matching scrollValue. The hidden
    // horizontal bar is still kept in step and still reacts.
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setMinimum(1);
        bar->setPageStep(4);
        bar->setValue(1);
        const int index = bar == horizontal_ ? 0 : 1;
        connect(bar, &QScrollBar::valueChanged, this, [this, index](int v) {
            // showState's own setValue calls fire valueChanged; this guard keeps them from calling
            // Scroll again.
            if (syncing_) return;
            state_.Scroll(index, v);
            showState();
        });
    }

    resize(px(kDesignWidth), px(kDesignHeight));
    // Loading: nothing chosen, group 1 from its first member.
    state_.Load();
    options_[1]->setChecked(true);
    showState();
    applyLayout();
}

void frmApplicationHotlink::wheelEvent(QWheelEvent* event) {
    // A standard wheel notch is 120 units, so smaller deltas count as 0 and are ignored. Turning
    // the wheel up lowers the value, and the bar's valueChanged then scrolls the state.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0 && vertical_->isEnabled()) vertical_->setValue(vertical_->value() - notches);
    event->accept();
}

void frmApplicationHotlink::showState() {
    syncing_ = true;
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        // The maximum is set before the value, so the new value is not clamped to the previous
        // group's maximum.
        bar->setMaximum(state_.scrollMax);
        bar->setValue(state_.scrollValue[bar == horizontal_ ? 0 : 1]);
    }
    syncing_ = false;
    for (int k = 1; k <= ApplicationChooserState::kSlots; ++k) {
        const ApplicationChooserState::Slot& s = state_.Slots[k];
        SlotWidgets& w = slots_[k];
        w.name->setText(s.shortName);
        w.title->setText(s.title);
        w.description->setPlainText(s.description);
        // The name label is not in this list; for a hidden slot its text is the empty short name.
        for (QWidget* widget :
             {static_cast<QWidget*>(w.box), static_cast<QWidget*>(w.title),
              static_cast<QWidget*>(w.description), static_cast<QWidget*>(w.open)})
            widget->setVisible(s.visible);
    }
}

void frmApplicationHotlink::applyLayout() {
    // The pixel size is turned back into design units, truncated, before the layout is computed.
    const int W = static_cast<int>(width() * kUnitsPerPixel);
    const int H = static_cast<int>(height() * kUnitsPerPixel);
    const ChooserLayout l = LayOutChooser(W, H);
    heading_->setGeometry(px(l.label1Left), px(30), px(5100), px(330));
    groupBox_->setGeometry(px(l.groupBoxLeft), px(l.groupBoxTop), px(kGroupBoxWidth),
                           px(l.groupBoxHeight));
    lblGroupBox_->setGeometry(px(l.lblGroupBoxLeft), px(400), px(4700), px(190));
    options_[1]->setGeometry(px(l.option1Left), px(590), px(3000), px(170));
    // Groups 2 to 4 go in the left column and 5 to 7 in the right, at tops 760, 930 and 1100.
    for (int i = 0; i < 3; ++i) {
        options_[2 + i]->setGeometry(px(l.leftColumnLeft), px(760 + 170 * i), px(2900), px(170));
        options_[5 + i]->setGeometry(px(l.rightColumnLeft), px(760 + 170 * i), px(2700), px(170));
    }
    for (int k = 1; k <= ApplicationChooserState::kSlots; ++k) {
        // Slot k starts 1200 units below the previous one; slot 3's top is 2040 + 2 × 1200 = 4440.
        const int top = kFirstSlotTop + (k - 1) * kSlotPitch;
        SlotWidgets& s = slots_[k];
        s.box->setGeometry(px(85), px(top), px(850), px(785));
        s.name->setGeometry(px(114), px(top + 480), px(790), px(240));
        s.title->setGeometry(px(910), px(top), px(l.textWidth), px(285));
        s.description->setGeometry(px(910), px(top + 240), px(l.textWidth), px(l.selectHeight));
        s.open->setGeometry(px(l.openLeft), px(top + 480), px(800), px(330));
    }
    vertical_->setGeometry(px(l.scrollLeft), px(l.scrollTop), px(255),
                           std::max(1, px(l.scrollHeight)));
}

void frmApplicationHotlink::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized) return;
    const int outerHeight = frameGeometry().height();
    // The outer height, with the title bar, is checked against the minimum. The new inner height
    // takes off the frame's share (outer minus inner), and the layout is left to the resize event
    // of the new size.
    if (outerHeight * kUnitsPerPixel < kChooserMinimumHeight) {
        resize(width(), px(kChooserMinimumHeight) - (outerHeight - height()));
        return;
    }
    applyLayout();
}

void frmApplicationHotlink::reject() {
    // Any close other than Open clears the selection, so nothing is built.
    globals().SelectedApplication.clear();
    QDialog::reject();
}

// --- File New --------------------------------------------------------------------------------

void ChooseNewApplication() {
    Globals& g = globals();
    frmApplicationHotlink chooser(g.MainForm);
    // The dialog is modal with MainForm as its owner, and it opens maximised only when
    // MaximizeDescriptions is 1.
    if (g.MaximizeDescriptions == 1) chooser.setWindowState(Qt::WindowMaximized);
    chooser.exec();
    const QString name = g.SelectedApplication;
    if (name.isEmpty()) return;
    // The short name is mapped back to a code by scanning the alphabetical list; the first match
    // runs, and a name with no match runs nothing.
    for (int code : ApplicationsInAlphabeticalOrder()) {
        if (name == ApplicationShortName(code)) {
            runCommand(BuildCommandOf(code));
            return;
        }
    }
}

// This binds the ChooseNewApplication command name to the function above.
KALV_BIND_COMMAND(ChooseNewApplication, ::kalv::app::ChooseNewApplication);

}  // namespace kalv::app
