/*
 * Provides the single chart window and the chart state the commands share. The constructor places
 * every control from design sizes in twips, shrinks fonts until captions fit and wires the three
 * text boxes to edit the chart header and axis titles as they are typed. resizeEvent re-lays the
 * controls by ChartWindowLayoutFor, and Edit Labels swaps the chart with the editors beneath it.
 * ChartWindow creates the window on first use and registers it as a loaded form;
 * RebuildChartWindow replaces it with a new one at the old place. Closing a visible window only
 * hides it.
 */
#include "charts/frm_tgraph_display.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "charts/chart_component.h"
#include "common/held_keys.h"
#include "common/message_box.h"
#include "common/run_error.h"
#include "common/twips.h"
#include "print/print_dialogs.h"
#include "print/worksheet_printing.h"
#include "program/commands.h"
#include "program/globals.h"
#include "program/program_window.h"

namespace kalv::app {

namespace {

// The designed place and client size, in twips.
constexpr int kDesignLeft = 135, kDesignTop = 1380;
constexpr int kDesignWidth = 6885, kDesignHeight = 4485;

// The caption of Edit Labels while the label editors are shown.
const QString kShowChart = QStringLiteral("Show Chart");

// Rounds to the nearest whole twip rather than truncating.
std::int32_t roundTwips(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// Whether a caption reads whole inside the room a button gives its text.
bool captionFits(const QPushButton& button, const QString& caption) {
    // The room is the content rectangle the button's style gives its text, so borders and margins
    // of the current style count.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = caption;
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // The '&' only marks the keyboard shortcut and is not drawn, so it is removed before
    // measuring.
    return button.fontMetrics().horizontalAdvance(QString(caption).remove(u'&')) <= room.width();
}

// Gives the widgets one font, the largest from `points` down to 6 in which `fits` holds.
void fitFont(std::initializer_list<QWidget*> widgets, double points,
             const std::function<bool()>& fits) {
    // Steps down by 0.5 point. If nothing fits, the last size set, 6, stays.
    for (; points >= 6; points -= 0.5) {
        for (QWidget* w : widgets) {
            QFont f = w->font();
            f.setPointSizeF(points);
            w->setFont(f);
        }
        if (fits()) return;
    }
}

// Whether a caption of the label editors ends before its text box begins.
bool captionClearOf(const QLabel& label, const QLineEdit& box) {
    // The text ends at the label's left edge plus its content margin plus the text's advance, and
    // must not pass the box's left edge.
    return label.x() + label.contentsRect().left() +
               label.fontMetrics().horizontalAdvance(label.text()) <=
           box.x();
}

}  // namespace

// The inner size is in twips. At the design size of 6885 by 4485 this gives label 6865, buttons at
// 5485, chart 5285 by 4330 and text boxes 3885. A 3000-twip width gives a chart of 2000 and text
// boxes of 700, the floors.
ChartWindowLayout ChartWindowLayoutFor(double innerWidth, double innerHeight) {
    ChartWindowLayout l;
    l.label1Width = std::max(roundTwips(innerWidth - 20), 1);
    l.buttonsLeft = std::max(roundTwips(innerWidth - 1400), 1);
    l.chartWidth = std::max(roundTwips(innerWidth - 1600), 2000);
    l.chartHeight = std::max(roundTwips(innerHeight - 155), 1);
    l.textWidth = std::max(roundTwips(innerWidth - 3000), 700);
    return l;
}

// A function-local static outlives each rebuilt window, so the header prefix set by a command
// still holds when the new window's editors use it.
ChartState& chartState() {
    static ChartState state;
    return state;
}

frmTGraphDisplay::frmTGraphDisplay(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmTGraphDisplay"));
    // The factor is read once here, and px, Left, Top and the resize rule all use it.
    twipsPerPixel_ = globals().TwipsPerPixel > 0 ? globals().TwipsPerPixel : 15.0;
    setWindowTitle(kCaption);

    // These helpers convert design twips to pixels. Text boxes share one left edge, and buttons
    // share one left edge and size, stacked by their top.
    auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), px(width), px(height));
    };
    auto label = [&](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* lbl = new QLabel(text, this);
        lbl->setObjectName(QString::fromLatin1(name));
        place(lbl, l, t, w, h);
        return lbl;
    };
    auto text = [&](const char* name, int t) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        place(box, 1320, t, 1935, 285);
        return box;
    };
    auto button = [&](const char* name, const QString& caption, int t) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, 4560, t, 1335, 375);
        return b;
    };

    Label2 = label("Label2", QStringLiteral("Chart header"), 240, 480, 1215, 375);
    Text1 = text("Text1", 480);
    Label3 = label("Label3", QStringLiteral("X axis label"), 240, 960, 1095, 255);
    Text2 = text("Text2", 960);
    Label4 = label("Label4", QStringLiteral("Y axis label"), 240, 1440, 1335, 255);
    Text3 = text("Text3", 1440);
    // Hidden here; the bar and logarithmic charts set its text.
    Label1 = label("Label1", QStringLiteral("Graph of selected cells"), 240, 120, 4575, 375);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->hide();
    // The chart lies over the label editors.
    TChart1 = new TChart(this);
    place(TChart1, 840, 1560, 3375, 2775);
    // The chart covers the label editors until Edit Labels hides it.
    TChart1->raise();
    Command5 = button("Command5", QStringLiteral("Edit Labels"), 480);
    Command2 = button("Command2", QStringLiteral("C&opy as Bitmap"), 1080);
    Command3 = button("Command3", QStringLiteral("Copy as &Metafile"), 1680);
    Command4 = button("Command4", QStringLiteral("Print"), 2280);
    IgnoreKeysHeldWhenShown(this);
    Command1 = button("Command1", QStringLiteral("&Close"), 2880);
    // Every caption reads whole: the buttons' (Edit Labels in both states) and the label
    // editors'.
    fitFont({Command1, Command2, Command3, Command4, Command5}, 8, [this] {
        for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5})
            if (!captionFits(*b, b->text())) return false;
        return captionFits(*Command5, kShowChart);
    });
    // The labels start from their current size and shrink only until each caption ends before its
    // text box.
    fitFont({Label2, Label3, Label4}, Label2->font().pointSizeF(), [this] {
        return captionClearOf(*Label2, *Text1) && captionClearOf(*Label3, *Text2) &&
               captionClearOf(*Label4, *Text3);
    });

    // Initial chart.
    TChart1->HeaderLines = {QStringLiteral("TeeChart")};
    TChart1->BottomAxis.title = QStringLiteral("x axis");
    TChart1->LeftAxis.title = QStringLiteral("y axis");
    TChart1->LegendTopPos = 15;

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, TChart1);
    setTabOrder(TChart1, Command3);
    setTabOrder(Command3, Command4);
    setTabOrder(Command4, Command5);
    setTabOrder(Command5, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // The prefix is put back ahead of typed text, so an edited header still clears the legend.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        TChart1->SetHeaderFirstLine(chartState().ChartHeaderPrefix + t);
    });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) {
        TChart1->BottomAxis.title = t;
        TChart1->Refresh();
    });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        TChart1->LeftAxis.title = t;
        TChart1->Refresh();
    });

    // The design size and place. The layout rule in resizeEvent then positions the controls.
    resize(px(kDesignWidth), px(kDesignHeight));
    move(px(kDesignLeft), px(kDesignTop));
}

frmTGraphDisplay::~frmTGraphDisplay() = default;

int frmTGraphDisplay::px(double twips) const { return pixelsFromTwips(twips, twipsPerPixel_); }

// Pixel positions are turned back into twips, so RebuildChartWindow can restore the place through
// SetPlace.
std::int32_t frmTGraphDisplay::Left() const { return roundTwips(pos().x() * twipsPerPixel_); }
std::int32_t frmTGraphDisplay::Top() const { return roundTwips(pos().y() * twipsPerPixel_); }

void frmTGraphDisplay::SetPlace(std::int32_t leftTwips, std::int32_t topTwips) {
    move(px(leftTwips), px(topTwips));
}

void frmTGraphDisplay::ShowModeless() {
    // Refreshing before showing makes the series added by a command draw at once.
    TChart1->Refresh();
    show();
    raise();
    activateWindow();
}

// Only hides: the window stays loaded with its chart, and LoadedChartWindow still returns it.
void frmTGraphDisplay::Command1_Click() { hide(); }

void frmTGraphDisplay::Command2_Click() { TChart1->CopyToClipboardBitmap(); }

void frmTGraphDisplay::Command3_Click() {
    // The note comes first, then the copy happens regardless.
    msgBox(kMetafileNote);
    TChart1->CopyToClipboardMetafile();
}

void frmTGraphDisplay::Command4_Click() {
    // The printer dialog of the worksheet's print commands, where a machine without a printer
    // queue still prints into a PDF file; Cancel prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    try {
        if (!ShowPrintDialog(printer, this, PdfFile)) return;
        TChart1->Print(printer);
    } catch (const RunError& e) {
        // A cancelled dialog raises no message; any other RunError is reported.
        if (e.number() != err::DialogCancelled) msgBox(PrintingTrapMessage(e));
    }
}

void frmTGraphDisplay::Command5_Click() {
    // The chart and the label editor take turns, the button naming the other.
    if (!TChart1->isHidden()) {
        Command5->setText(kShowChart);
        TChart1->hide();
    } else {
        Command5->setText(QStringLiteral("Edit Labels"));
        TChart1->show();
    }
    // The header without the prefix that keeps it clear of the legend.
    const QString header = TChart1->HeaderFirstLine();
    // The 17 stripped characters match the prefix ApplyLegendRule sets when the legend shows. With
    // an empty prefix, the header is taken whole.
    Text1->setText(chartState().ChartHeaderPrefix.isEmpty() ? header : header.mid(17));
    // The bottom axis title, not editable when the chart has none.
    Text2->setEnabled(true);
    Text2->setText(TChart1->BottomAxis.title);
    if (Text2->text() == u"Bottom axis label not available") Text2->setEnabled(false);
    // The left axis title.
    Text3->setText(TChart1->LeftAxis.title);
}

void frmTGraphDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Label1, the text boxes and the buttons keep their heights and tops; only widths, the button
    // column's left edge and the chart's rectangle follow the size.
    const ChartWindowLayout l =
        ChartWindowLayoutFor(width() * twipsPerPixel_, height() * twipsPerPixel_);
    Label1->setGeometry(px(l.label1Left), px(l.label1Top), px(l.label1Width), Label1->height());
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5})
        b->move(px(l.buttonsLeft), b->y());
    TChart1->setGeometry(px(l.chartLeft), px(l.chartTop), px(l.chartWidth), px(l.chartHeight));
    for (QLineEdit* t : {Text1, Text2, Text3}) t->resize(px(l.textWidth), t->height());
}

void frmTGraphDisplay::closeEvent(QCloseEvent* event) {
    // A visible window keeps its chart: it hides instead of closing.
    if (isVisible()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

frmTGraphDisplay* LoadedChartWindow() {
    return qobject_cast<frmTGraphDisplay*>(loadedForm(Form::frmTGraphDisplay));
}

frmTGraphDisplay& ChartWindow() {
    if (frmTGraphDisplay* w = LoadedChartWindow()) return *w;
    auto* w = new frmTGraphDisplay(globals().MainForm);
    // The object survives a close, so only RebuildChartWindow deletes it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    setLoadedForm(Form::frmTGraphDisplay, w);
    return *w;
}

frmTGraphDisplay& RebuildChartWindow() {
    frmTGraphDisplay& old = ChartWindow();
    // The place is read before deleting, since the fresh window's constructor moves it to the
    // design place.
    const std::int32_t top = old.Top();
    const std::int32_t left = old.Left();
    old.hide();
    // The form is unregistered before the delete, so ChartWindow builds a new window rather than
    // returning the deleted one.
    setLoadedForm(Form::frmTGraphDisplay, nullptr);
    delete &old;
    frmTGraphDisplay& fresh = ChartWindow();
    fresh.SetPlace(left, top);
    return fresh;
}

}  // namespace kalv::app
