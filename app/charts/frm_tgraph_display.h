// frmTGraphDisplay: the one chart window. A top-level window owned by the main window that
// shows the chart, copies it to the clipboard, prints it and lets the user edit the header and
// the axis titles. Closed by the user, it hides and keeps its chart and place.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include <QLabel>
class QLineEdit;
class QPushButton;

namespace kalv::app {

class TChart;

// Where the resize rule puts the controls, in twips, for an inner width and height.
struct ChartWindowLayout {
    std::int32_t label1Left = 10, label1Top = 80, label1Width = 0;
    std::int32_t buttonsLeft = 0;
    std::int32_t chartLeft = 75, chartTop = 80, chartWidth = 0, chartHeight = 0;
    std::int32_t textWidth = 0;
};
ChartWindowLayout ChartWindowLayoutFor(double innerWidthTwips, double innerHeightTwips);

// The program-wide state of the chart commands.
struct ChartState {
    // True: each selected column is one series; false: each selected row.
    bool SeriesByColumns = true;
    // 17 blanks before the header text when the last chart showed its legend, else "".
    QString ChartHeaderPrefix;
};
ChartState& chartState();

class frmTGraphDisplay : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kCaption =
        QStringLiteral("Graph Viewer, with data from selected cells");
    static inline const QString kMetafileNote = QStringLiteral(
        "Note:  To properly copy the chart into the clipboard as a metafile, the destination "
        "software, such as Word or Excel, must be already open before selecting \"copy as a "
        "metafile\".  If the destination software was not open, please open it and press the "
        "button again.");

    explicit frmTGraphDisplay(QWidget* owner = nullptr);
    ~frmTGraphDisplay() override;

    TChart* TChart1 = nullptr;
    QLabel* Label1 = nullptr;  // hidden description of the chart
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command1 = nullptr;  // "&Close"
    QPushButton* Command2 = nullptr;  // "C&opy as Bitmap"
    QPushButton* Command3 = nullptr;  // "Copy as &Metafile"
    QPushButton* Command4 = nullptr;  // "Print"
    QPushButton* Command5 = nullptr;  // "Edit Labels" / "Show Chart"

    // The window's place in twips on the screen.
    std::int32_t Left() const;
    std::int32_t Top() const;
    void SetPlace(std::int32_t leftTwips, std::int32_t topTwips);
    // Shows the window modeless, in front.
    void ShowModeless();
    // The file that Print proposes in the printer dialog: a PDF named after the worksheet the
    // chart was drawn from (pdf_proposal.h).
    QString PdfFile;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int px(double twips) const;
    double twipsPerPixel_ = 15.0;
};

// The chart window as it is, loaded at its designed place when it is not loaded.
frmTGraphDisplay& ChartWindow();
// The chart window when it is loaded, else nullptr.
frmTGraphDisplay* LoadedChartWindow();
// Rebuilds the window for a new chart: notes its place, unloads it and loads it anew in its
// initial state at that place. Returns the new window.
frmTGraphDisplay& RebuildChartWindow();

}  // namespace kalv::app
