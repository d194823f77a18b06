// The application chooser ("Application Description and Selection"): the catalogue of the
// twenty applications by classification group, five at a time, each with its title, its
// description and an "Open" button. File New, Application Description and the toolbar's New
// button show it and lay out a new worksheet of the application opened.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kalv::app {

// What the chooser shows, without its widgets: the group, the list of its members, the two
// scroll bars' value and maximum, and the five display slots.
class ApplicationChooserState {
  public:
    static constexpr int kSlots = 5;
    static constexpr int kGroupListSize = 26;  // indexes 0 to 25; the highest read is 24

    struct Slot {
        QString shortName;
        QString title;
        QString description;
        bool visible = true;
    };

    // The window's load: no application chosen yet, group 1 from its first member.
    void Load();
    // The Click of a group's option button: its members from the first.
    void ApplyGroup(int group);
    // A change of either scroll bar's value (0 the hidden horizontal one, 1 the vertical one):
    // the slots show the members from that position, and the other bar follows.
    void Scroll(int bar, int value);
    // "Open" of slot k (1 to 5): the application chosen is the slot's short name.
    void Open(int k);

    int group = 0;
    int scrollMax = 1;
    std::array<int, 2> scrollValue{1, 1};
    std::array<int, kGroupListSize> GroupList{};
    std::array<Slot, kSlots + 1> Slots;  // 1 to 5

  private:
    void page(int value);
};

// Positions of the chooser's controls for an inner size, in the window's layout units.
struct ChooserLayout {
    int label1Left = 0;
    int option1Left = 0, leftColumnLeft = 0, rightColumnLeft = 0;
    int groupBoxLeft = 0, groupBoxTop = 370, groupBoxHeight = 950;
    int lblGroupBoxLeft = 0;
    int scrollTop = 0, scrollHeight = 0, scrollLeft = 0;
    int textWidth = 0;       // txtName<k> and txtSelect<k>
    int selectHeight = 620;  // txtSelect<k>
    int openLeft = 0;        // cmdSelect<k>
};
ChooserLayout LayOutChooser(int innerWidth, int innerHeight);
// The chooser's outer height never goes below this.
inline constexpr int kChooserMinimumHeight = 3500;

class frmApplicationHotlink : public QDialog {
    Q_OBJECT
  public:
    explicit frmApplicationHotlink(QWidget* owner = nullptr);

    ApplicationChooserState& state() { return state_; }
    QRadioButton* Option(int group) const { return options_[group]; }
    QPushButton* cmdSelect(int k) const { return slots_[k].open; }
    QLabel* lblSelect(int k) const { return slots_[k].name; }
    QLineEdit* txtName(int k) const { return slots_[k].title; }
    QPlainTextEdit* txtSelect(int k) const { return slots_[k].description; }
    QScrollBar* VScrollApp() const { return horizontal_; }
    QScrollBar* VScrollApp2() const { return vertical_; }

    // The window's layout units per screen pixel.
    static constexpr double kUnitsPerPixel = 12.0;

  public slots:
    // Closing the window without "Open" chooses nothing.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The wheel anywhere over the window pages the slots as the scroll bar does, one member
    // a notch.
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct SlotWidgets {
        QFrame* box = nullptr;
        QLabel* name = nullptr;
        QLineEdit* title = nullptr;
        QPlainTextEdit* description = nullptr;
        QPushButton* open = nullptr;
    };
    void showState();
    void applyLayout();
    int px(double units) const;

    ApplicationChooserState state_;
    QLabel* heading_ = nullptr;
    QFrame* groupBox_ = nullptr;
    QLabel* lblGroupBox_ = nullptr;
    std::array<QRadioButton*, 8> options_{};
    std::array<SlotWidgets, ApplicationChooserState::kSlots + 1> slots_{};
    QScrollBar* vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    bool syncing_ = false;
};

// File New: shows the chooser and lays out a new worksheet of the application opened.
void ChooseNewApplication();

}  // namespace kalv::app
