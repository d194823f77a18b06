// Help: the help-file setting, the file texts the help commands ask for, the help window on
// the shipped pages, the data-entry help windows, the getting-started window and the print-outs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "common/held_keys.h"
#include "common/message_box.h"
#include "program/commands.h"
#include "program/globals.h"
#include "shell/help.h"
#include "shell/help_windows.h"
#include "window_fixture.h"

using namespace kalv::app;

namespace {

// The shipped help folder in the source tree, joined to the build's KALV_SOURCE_DIR by literal
// concatenation; the Help fixture sets it as the help-file setting before every case.
const QString kShippedHelp = QStringLiteral(KALV_SOURCE_DIR "/data/help/KALVENO4");
// The one prompt every help command shows when the help-file setting is empty.
const QString kNoHelp = QStringLiteral(
    "Unable to display Help Contents. There is no Help associated with this project.");

// Records the displays together with whether the getting-started window was still open.
class Displays : public HelpDisplays {
  public:
    // While this recorder exists, help displays land in `shown` instead of a real window; the
    // destructor removes it again, so a case that takes it out for a while
    // (HelpWindowShowsTheShippedPages) must put it back.
    Displays() { installHelpDisplays(this); }
    ~Displays() override { installHelpDisplays(nullptr); }
    void show(QWidget* owner, const QString& fileText) override {
        // Whether the getting-started window is loaded is taken at the moment of each display, so
        // a case can tell whether a command closed that window before or after asking for its
        // help.
        shown.push_back({owner, fileText, loadedForm(Form::frmStartupHelp) != nullptr});
    }
    struct Display {
        QWidget* owner;
        QString fileText;
        bool gettingStartedOpen;
    };
    std::vector<Display> shown;
};

// Members are built in the order fx, boxes, displays and destroyed in reverse, so the recorder is
// removed before the main window goes; SetUp points the help setting at the shipped pages before
// each case.
class Help : public ::testing::Test {
  protected:
    void SetUp() override { SetHelpFileSetting(kShippedHelp); }
    kalv::test::MainWindowFixture fx;
    RecordedMessageBoxes boxes;
    Displays displays;
};

// Only visible top-level windows with the given object name count, so a help window that was
// hidden adds no title.
QStringList titlesOfTopLevels(const QString& objectName) {
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible()) titles << w->windowTitle();
    return titles;
}

}  // namespace

// The program folder is tried before the folder beside the program, and a help folder counts only
// when it holds Contents.htm.
TEST(HelpFile, FoundInTheProgramFolderOrBesideTheProgram) {
    kalv::test::application();
    kalv::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path().string()) + u'/';
    auto withHelp = [&root](const QString& name) {
        QDir().mkpath(root + name + "/help/KALVENO4");
        kalv::test::writeFile((root + name + "/help/KALVENO4/Contents.htm").toStdString(), "x");
        return root + name + u'/';
    };
    const QString program = withHelp(QStringLiteral("program"));
    const QString exe = withHelp(QStringLiteral("exe"));
    const QString bare = root + "bare/";
    // "bare" has the help folder but no contents page, so it must lose to "exe".
    QDir().mkpath(bare + "help/KALVENO4");  // a folder without its contents page is no help
    EXPECT_EQ(findHelpFile(program, exe), program + "help/KALVENO4");
    EXPECT_EQ(findHelpFile(bare, exe), exe + "help/KALVENO4");
    // Folders given without their closing slash still resolve, and the answer still has the slash
    // between folder and "help".
    EXPECT_EQ(findHelpFile(bare.chopped(1), exe.chopped(1)), exe + "help/KALVENO4");
    EXPECT_EQ(findHelpFile(bare, root + "none/"), QString());
    EXPECT_EQ(findHelpFile(QString(), QString()), QString());
}

// With no help file, four menu items and the worksheet's own command give five boxes: the first
// four titled with the main window's title, the fifth with the worksheet's caption.
TEST_F(Help, WithoutHelpEveryHelpCommandSaysSo) {
    SetHelpFileSetting(QString());
    frmSS* ws = fx.addWorksheet(QStringLiteral("Selected application is TIMSER  (t.kvl)"));
    const QString mainTitle = fx.main->windowTitle();
    for (const char* item :
         {"mnuHelpContents", "mnuHelpUpdates", "mnuQuickStart", "mnuDataEntryHelp"})
        fx.main->menuItem(QString::fromLatin1(item))->trigger();
    cmdDataEntryHelp_Click(*ws);
    ASSERT_EQ(boxes.shown.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(boxes.shown[i].prompt, kNoHelp);
        EXPECT_EQ(boxes.shown[i].icon, Icon::Information);
        EXPECT_EQ(boxes.shown[i].title, i < 4 ? mainTitle : ws->Caption.Get());
    }
    // No display is asked for at all, and the active TIMSER worksheet opens no window of its own
    // either.
    EXPECT_TRUE(displays.shown.empty());
    EXPECT_EQ(loadedForm(Form::frmTimserHelp), nullptr);  // not even the TIMSER window
}

// The contents command asks for the help folder itself, the updates command for the sibling
// HelpUpdates folder, and quick start for the folder followed by "::/GetStart.htm>KALVqs".
TEST_F(Help, MenuCommandsAskForTheirFileTexts) {
    const QString h = kShippedHelp;
    runCommand(Command::mnuHelpContents);
    runCommand(Command::mnuHelpUpdates);
    runCommand(Command::mnuQuickStart);
    ASSERT_EQ(displays.shown.size(), 3u);
    EXPECT_EQ(displays.shown[0].fileText, h);
    EXPECT_EQ(displays.shown[1].fileText, QStringLiteral(KALV_SOURCE_DIR "/data/help/HelpUpdates"));
    EXPECT_EQ(displays.shown[2].fileText, h + "::/GetStart.htm>KALVqs");
    // Every menu command's display is owned by the main window.
    for (const auto& d : displays.shown) EXPECT_EQ(d.owner, fx.main);
    EXPECT_TRUE(boxes.shown.empty());
}

// The contents command leaves the getting-started window open, while quick start closes it before
// its display is asked for.
TEST_F(Help, GettingStartedClosesTheGettingStartedWindowFirst) {
    ShowGettingStartedWindow();
    ASSERT_NE(loadedForm(Form::frmStartupHelp), nullptr);
    runCommand(Command::mnuHelpContents);  // the contents leave it open
    runCommand(Command::mnuQuickStart);
    ASSERT_EQ(displays.shown.size(), 2u);
    EXPECT_TRUE(displays.shown[0].gettingStartedOpen);
    EXPECT_FALSE(displays.shown[1].gettingStartedOpen);
    EXPECT_FALSE(globals().StartupHelpOpen);
    // Once StartupHelpOpen is false, showing the window again loads nothing.
    ShowGettingStartedWindow();  // once closed, it does not come back
    EXPECT_EQ(loadedForm(Form::frmStartupHelp), nullptr);
}

// A non-empty fileText means the shipped folder plus that text is displayed; an empty one means a
// window of the program's own, named by `window`, with the given header and title. The application
// is read from the worksheet caption whatever spacing follows its name (one space in PROJCT, four
// in ICM); no worksheet or one not laid out yet falls back to the general data-entry page.
TEST_F(Help, DataEntryHelpByActiveWindow) {
    const struct {
        const char* name;
        const char* caption;  // nullptr: no child window
        QString fileText;     // empty: a window of its own
        Form window;
        const char* header;
        const char* windowCaption;
    } cases[] = {
        {"BENHR", "Selected application is BENHR  (b.kvl)", "::/vBENHR.htm>KALVqs", Form::Count, "",
         ""},
        {"PROJCT", "Selected application is PROJCT (p.kvl)", "::/vPROJCT.htm>KALVqs", Form::Count,
         "", ""},
        {"ICM", "Selected application is ICM    (Untitled1.KVL)", "::/vICM.htm>KALVqs", Form::Count,
         "", ""},
        {"no worksheet", nullptr, "::/DataEntryHelp.htm>KALVqs", Form::Count, "", ""},
        {"a worksheet not laid out yet", "KALVENO 4.3 data entry screen",
         "::/DataEntryHelp.htm>KALVqs", Form::Count, "", ""},
        {"QFIVE",
         "Selected application is QFIVE  (q.kvl)",
         {},
         Form::frmQfiveHelp,
         "Data required for QFIVE",
         "KALVENO for Linux (Version 4.3)"},
        {"CORMOR",
         "Selected application is CORMOR  (c.kvl)",
         {},
         Form::frmCormorHelp,
         "Data required for CORMOR",
         "KALVENO for Linux (Version 4.3)"},
        {"TIMSER",
         "Selected application is TIMSER  (t.kvl)",
         {},
         Form::frmTimserHelp,
         "Data required for TIMSER",
         "Form1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every worksheet is deleted and the record cleared before each case, so the active window
        // is only the one this case adds, or none.
        for (QMdiSubWindow* w : fx.main->mdiArea()->subWindowList()) delete w;
        displays.shown.clear();
        if (c.caption) fx.addWorksheet(QString::fromLatin1(c.caption));
        fx.main->menuItem(QStringLiteral("mnuDataEntryHelp"))->trigger();
        if (!c.fileText.isEmpty()) {
            ASSERT_EQ(displays.shown.size(), 1u);
            EXPECT_EQ(displays.shown[0].fileText, kShippedHelp + c.fileText);
            EXPECT_EQ(displays.shown[0].owner, fx.main);
        } else {
            EXPECT_TRUE(displays.shown.empty());
            auto* w = qobject_cast<frmDataEntryHelp*>(loadedForm(c.window));
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            // A window with no parent is a top-level window, not one inside the main window.
            EXPECT_EQ(w->parentWidget(), nullptr);  // no owner
            EXPECT_EQ(w->windowTitle(), c.windowCaption);
            EXPECT_EQ(w->lblHeader->text(), c.header);
            EXPECT_TRUE(w->lblHeader->font().bold());
            // All three data-entry help windows share the same text, which starts with the title
            // rule.
            EXPECT_TRUE(w->txtMain->toPlainText().startsWith("Title:  Up to 72 characters."));
        }
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The worksheet's own button names the worksheet as owner, not the main window, and leaves the
// getting-started window open, unlike quick start.
TEST_F(Help, WorksheetButtonAsksForItsOwnTopic) {
    connectWorksheetHelpButtons();
    frmSS* benhr = fx.addWorksheet(QStringLiteral("Selected application is BENHR  (b.kvl)"));
    frmSS* qfive = fx.addWorksheet(QStringLiteral("Selected application is QFIVE  (q.kvl)"));
    ShowGettingStartedWindow();
    fx.activate(benhr);
    benhr->cmdDataEntryHelp->click();
    ASSERT_EQ(displays.shown.size(), 1u);
    EXPECT_EQ(displays.shown[0].fileText, kShippedHelp + "::/vBENHR.htm>KALVqs");
    EXPECT_EQ(displays.shown[0].owner, benhr);
    EXPECT_TRUE(displays.shown[0].gettingStartedOpen);  // the button leaves it open
    fx.activate(qfive);
    qfive->cmdDataEntryHelp->click();
    // QFIVE's button opens its own window, so no second display is recorded.
    EXPECT_EQ(displays.shown.size(), 1u);
    ASSERT_NE(loadedForm(Form::frmQfiveHelp), nullptr);
    EXPECT_TRUE(loadedForm(Form::frmQfiveHelp)->isVisible());
}

// The help window on the shipped pages; a page that is missing is reported, not shown.
TEST_F(Help, HelpWindowShowsTheShippedPages) {
    // With no recorder installed, HtmlHelp opens the real help window; the recorder is put back at
    // the end, since EXPECT failures do not leave the case early.
    installHelpDisplays(nullptr);
    HtmlHelp(fx.main, kShippedHelp + "::/vBENHR.htm>KALVqs");
    EXPECT_EQ(titlesOfTopLevels(QStringLiteral("HelpWindow")), QStringList{"BENHR: data entry"});
    // A second page reuses the same window, so still only one title is found, now the new page's.
    HtmlHelp(fx.main, kShippedHelp + "::/GetStart.htm>KALVqs");  // the same window
    EXPECT_EQ(titlesOfTopLevels(QStringLiteral("HelpWindow")), QStringList{"Getting started"});
    EXPECT_TRUE(boxes.shown.empty());
    HtmlHelp(fx.main, kShippedHelp + "::/vQFIVE.htm>KALVqs");
    // A missing page is reported by its page path, a missing folder by the folder alone; neither
    // opens a window.
    HtmlHelp(fx.main, QStringLiteral("/no/such/help::/GetStart.htm>KALVqs"));
    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{"File not found: " + kShippedHelp + "/vQFIVE.htm",
                                    QStringLiteral("File not found: /no/such/help")}));
    installHelpDisplays(&displays);
}

// Every v<NAME>.htm topic of the seventeen applications must exist beside the contents,
// getting-started and general data-entry pages.
TEST(HelpPages, EveryTopicTheCommandsNameIsShipped) {
    const QString dir = kShippedHelp + u'/';
    QStringList names = {"BENHR",  "BESTFT", "CEBCS",  "CENCT", "COMBIN", "COMPAR",
                         "FERTCB", "FERTPF", "ICM",    "LIFTB", "MATCH",  "ORPHAN",
                         "PRESTO", "PROJCT", "STABLE", "UNABR", "WIDOW"};
    QStringList pages = {"Contents.htm", "GetStart.htm", "DataEntryHelp.htm"};
    for (const QString& n : names) pages << "v" + n + ".htm";
    for (const QString& p : pages) EXPECT_TRUE(QFileInfo(dir + p).isFile()) << p.toStdString();
    EXPECT_TRUE(
        QFileInfo(QStringLiteral(KALV_SOURCE_DIR "/data/help/HelpUpdates/Contents.htm")).isFile());
    // Every link of every page leads to a shipped page.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& p : pages) {
        const QString text = QString::fromStdString(kalv::test::readFile((dir + p).toStdString()));
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(dir + target).isFile())
                << p.toStdString() << " -> " << target.toStdString();
        }
    }
}

// A bare folder means its Contents.htm; after "::" the page is taken with or without the ">KALVqs"
// suffix; a page not shipped, or an empty text, raises RunError.
TEST(HelpPages, PagePathOfAFileText) {
    EXPECT_EQ(helpPagePath(kShippedHelp), kShippedHelp + "/Contents.htm");
    EXPECT_EQ(helpPagePath(kShippedHelp + "::/vICM.htm>KALVqs"), kShippedHelp + "/vICM.htm");
    EXPECT_EQ(helpPagePath(kShippedHelp + "::/vICM.htm"), kShippedHelp + "/vICM.htm");
    EXPECT_THROW(helpPagePath(kShippedHelp + "::/vNONE.htm>KALVqs"), RunError);
    EXPECT_THROW(helpPagePath(QString()), RunError);
}

// All sizes are in twips. Paragraphs sit in by 4% of the width and take 92% of it, rounded: 9000
// gives 360 and 8280, 1237 gives 49.48 and 1138.04, so 49 and 1138. Headings take the whole width.
TEST(HelpWindows, Layouts) {
    const StartupHelpLayout s = startupHelpLayout(9000, 5200);
    EXPECT_EQ(s.print, (TwipsBox{8460, 40, 525, 325}));
    EXPECT_EQ(s.headings[0], (TwipsBox{0, 130, 9000, 300}));
    EXPECT_EQ(s.headings[1], (TwipsBox{0, 2060, 9000, 300}));
    EXPECT_EQ(s.headings[2], (TwipsBox{0, 3470, 9000, 300}));
    EXPECT_EQ(s.paragraphs[0], (TwipsBox{360, 430, 8280, 1630}));
    EXPECT_EQ(s.paragraphs[1], (TwipsBox{360, 2360, 8280, 1110}));
    EXPECT_EQ(s.paragraphs[2], (TwipsBox{360, 3770, 8280, 1800}));
    const StartupHelpLayout tiny = startupHelpLayout(10, 10);
    EXPECT_EQ(tiny.headings[0].width, 10);
    // A tiny width still keeps a margin: 4% of 10 is 0.4, but the left edge is 1, and 92% of 10
    // gives 9.
    EXPECT_EQ(tiny.paragraphs[0].left, 1);  // 0.4 would be 0
    EXPECT_EQ(tiny.paragraphs[0].width, 9);
    // Widths never fall below 1, even for a zero-sized window.
    EXPECT_EQ(startupHelpLayout(0, 0).headings[0].width, 1);
    EXPECT_EQ(startupHelpLayout(1237, 0).paragraphs[0].left, 49);     // 49.48
    EXPECT_EQ(startupHelpLayout(1237, 0).paragraphs[0].width, 1138);  // 1138.04

    // The header takes the full width and 240 twips; the text sits 10 in from each side and below
    // the header: width 6000 - 20 = 5980, height 4000 - 240 - 10 = 3750.
    const DataEntryHelpLayout d = dataEntryHelpLayout(6000, 4000);
    EXPECT_EQ(d.header, (TwipsBox{0, 0, 6000, 240}));
    EXPECT_EQ(d.text, (TwipsBox{10, 240, 5980, 3750}));
    const DataEntryHelpLayout small = dataEntryHelpLayout(15, 100);
    // Where the margins leave nothing (15 wide, 100 high), width and height are held at 1.
    EXPECT_EQ(small.text, (TwipsBox{10, 240, 1, 1}));
    EXPECT_EQ(dataEntryHelpLayout(0, 0).header.width, 1);
}

// Positions are set in twips and shown in pixels at 15 twips each: 1500 and 450 give 100 and 30,
// and 9210 x 5570 gives 614 x 371.
TEST_F(Help, GettingStartedWindow) {
    globals().CentredLeft = 1500;
    globals().CentredTop = 450;
    ShowGettingStartedWindow();
    auto* w = qobject_cast<frmStartupHelp*>(loadedForm(Form::frmStartupHelp));
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The caption is padded with 41 spaces, as the frame shows it.
    EXPECT_EQ(frame->windowTitle(), QString(41, u' ') + "GETTING STARTED WITH KALVENO");
    EXPECT_EQ(frame->size(), QSize(614, 371));  // 9210 x 5570 twips
    EXPECT_EQ(frame->pos(), QPoint(100, 30));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->headings[0]->text(), "To enter new data and run a KALVENO application");
    EXPECT_EQ(w->headings[1]->text(), "To modify existing data and run a KALVENO application");
    EXPECT_EQ(w->headings[2]->text(),
              "To import from a previous version of KALVENO and run a KALVENO application");
    // Each paragraph opens with exactly five spaces of indent.
    for (QLabel* p : w->paragraphs)
        EXPECT_TRUE(p->text().startsWith("     ") && p->text()[5] != u' ');
    EXPECT_EQ(w->cmdPrintButton->text(), "Print");
    // Closing through the frame's close box also clears StartupHelpOpen.
    frame->close();  // its close box
    EXPECT_FALSE(globals().StartupHelpOpen);
}

// The printout is the 14-point title, then per section two blank 12-point lines, the bold 12-point
// heading, a blank 10-point line and the 10-point paragraph, then two blank 10-point lines: 1 + 3
// × 5 + 2 = 18 lines, plus an 8-point source line whose text is not compared.
TEST(HelpPrintouts, Paragraphs) {
    using P = PrintParagraph;
    const auto& h = gettingStartedHeadings();
    const auto& t = gettingStartedParagraphs();
    const std::vector<P> started = gettingStartedPrintout();
    std::vector<P> expected = {{"KALVENO FOR LINUX", 14, false}};
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), {{"", 12, false},
                                         {"", 12, false},
                                         {h[i], 12, true},
                                         {"", 10, false},
                                         {t[i], 10, false}});
    }
    expected.insert(expected.end(), {{"", 10, false}, {"", 10, false}});
    ASSERT_EQ(started.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), started.begin()));
    EXPECT_EQ(started.back().points, 8);  // the source line

    // The manual printout's header is followed by six spaces, and it also ends with one 8-point
    // source line.
    const std::vector<P> manual = manualPrintout();
    std::vector<P> expectedManual = {
        {"KALVENO FOR LINUX", 14, false},
        {"", 12, false},
        {"Instruction for printing the KALVENO users manual", 12, false},
        {"", 12, false},
        {"", 12, false},
        {manualHeader() + "      ", 10, false},
        {"", 10, false},
        {manualParagraphs()[0], 10, false},
        {"", 10, false},
        {manualParagraphs()[1], 10, false},
        {"", 10, false},
        {"", 10, false},
        {"", 10, false},
    };
    ASSERT_EQ(manual.size(), expectedManual.size() + 1);
    EXPECT_TRUE(std::equal(expectedManual.begin(), expectedManual.end(), manual.begin()));
    EXPECT_EQ(manual.back().points, 8);
}

// The print-dialog hook answers whether to print: the first call returns false, so nothing is
// written, and the second writes a PDF of more than 500 bytes.
TEST(HelpPrintouts, PrintingAndCancelling) {
    kalv::test::application();
    kalv::test::TempDir dir;
    RecordedMessageBoxes boxes;
    const QString pdf = QString::fromStdString(dir.file("out.pdf"));
    int asked = 0;
    SetPrintDialog([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return asked > 1;  // the first request is cancelled
    });
    PrintParagraphs(gettingStartedPrintout(), QStringLiteral("getting started"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    PrintParagraphs(manualPrintout(), QStringLiteral("manual instructions"), nullptr);
    EXPECT_GT(QFileInfo(pdf).size(), 500);
    EXPECT_TRUE(boxes.shown.empty());
    // A cancelled dialog raised as RunError shows nothing, while any other RunError is reported
    // with its number and message.
    SetPrintDialog([](QPrinter&, QWidget*) -> bool { throw RunError(err::DialogCancelled); });
    PrintParagraphs(manualPrintout(), QStringLiteral("manual instructions"), nullptr);  // silent
    SetPrintDialog([](QPrinter&, QWidget*) -> bool { throw RunError(err::PathFileAccess); });
    PrintParagraphs(manualPrintout(), QStringLiteral("manual instructions"), nullptr);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{"Error handler was activated while printing,\nerror number is "
                                   "75 and error message is:\nPath/File access error"});
    // The hook is shared by every later case, so the default is restored.
    SetPrintDialog(nullptr);
}

// The instructions tell of what this build ships: the help pages, named in the folder they are
// read from, and the printouts of the program's own windows; no manual file, no Windows editor.
TEST_F(Help, ManualInstructionsFitWhatIsShipped) {
    // With help pages the first paragraph names the folder in quotes; without them it says "not
    // installed".
    const struct {
        const char* name;
        QString helpFile;
        QString named;
    } cases[] = {
        {"help pages found", kShippedHelp, u'"' + kShippedHelp + u'"'},
        {"no help pages", QString(), QStringLiteral("not installed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetHelpFileSetting(c.helpFile);
        const QString text =
            manualHeader() + u'\n' + manualParagraphs()[0] + u'\n' + manualParagraphs()[1];
        for (const char* unshipped : {"MANUAL.PDF", "MANUAL.DOC", "WordPad", "My Computer"})
            EXPECT_FALSE(text.contains(QLatin1String(unshipped), Qt::CaseInsensitive)) << unshipped;
        EXPECT_TRUE(manualParagraphs()[0].contains(c.named)) << manualParagraphs()[0].toStdString();
        // The getting-started text is printed from its own window.
        EXPECT_TRUE(manualParagraphs()[1].contains("getting-started window"));
        for (const QString& p : manualParagraphs()) EXPECT_TRUE(p.startsWith(QString(5, u' ')));
    }
}

// QTimer::singleShot(0) runs once the modal dialog's own event loop is going, because the menu
// trigger does not return until the dialog closes; `seen` proves the check ran, since an ASSERT
// inside it only leaves the lambda.
TEST_F(Help, HowToPrintManual) {
    kalv::test::TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("manual.pdf"));
    SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmPrintManual*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->windowTitle(), QString(32, u' ') + "How to print KALVENO manual");
        EXPECT_EQ(d->parentWidget(), fx.main);
        EXPECT_EQ(d->lblHeader->text(), manualHeader());
        EXPECT_EQ(d->paragraphs[0]->text(), manualParagraphs()[0]);
        EXPECT_EQ(d->paragraphs[1]->text(), manualParagraphs()[1]);
        // Printing first, then OK, so the PDF exists by the time the trigger returns.
        d->cmdPrintManual->click();
        d->OKButton->click();
    });
    fx.main->menuItem(QStringLiteral("mnuPDFManual"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_GT(QFileInfo(pdf).size(), 500);
    SetPrintDialog(nullptr);
}

namespace {

// A key event as the window system hands it to a window, at a time in milliseconds.
void sendKey(QWindow* window, QEvent::Type type, Qt::Key key, quint64 time) {
    // The timestamp lets the held-key logic tell a repeat of the key that opened the window from a
    // new press.
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

// Return on the menu item opens the instructions as it goes down; held, it repeats into them
// (as a release and a press each time, unmarked, of times a little apart). The key that opened
// the window neither closes it through its default button nor prints; the next press of Return
// is the user's own.
TEST_F(Help, HowToPrintManualTakesNoKeyHeldFromBefore) {
    // Return goes down at 1000 on the main window, then repeats into the dialog from 1500 as a
    // release and a press 3 ms later every 40 ms: 1500, 1540, 1580, 1620, 1660. After the release
    // at 1700 the dialog must still be open and nothing printed; the fresh press at 3700 and its
    // release at 3800 close it through its default button.
    FollowHeldKeys();
    int printDialogs = 0;
    SetPrintDialog([&printDialogs](QPrinter&, QWidget*) {
        ++printDialogs;
        return false;
    });
    quint64 time = 1000;
    sendKey(fx.main->windowHandle(), QEvent::KeyPress, Qt::Key_Return, time);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        // A QPointer becomes null if the dialog is deleted, so the final reject is sent only to a
        // dialog that still exists.
        QPointer<frmPrintManual> d =
            qobject_cast<frmPrintManual*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        for (time += 500; time < 1700; time += 40) {
            sendKey(d->windowHandle(), QEvent::KeyRelease, Qt::Key_Return, time);
            sendKey(d->windowHandle(), QEvent::KeyPress, Qt::Key_Return, time + 3);
        }
        sendKey(d->windowHandle(), QEvent::KeyRelease, Qt::Key_Return, time);
        EXPECT_TRUE(d->isVisible());
        sendKey(d->windowHandle(), QEvent::KeyPress, Qt::Key_Return, time += 2000);
        sendKey(d->windowHandle(), QEvent::KeyRelease, Qt::Key_Return, time += 100);
        EXPECT_FALSE(d->isVisible());
        if (d) d->reject();
    });
    fx.main->menuItem(QStringLiteral("mnuPDFManual"))->trigger();
    EXPECT_TRUE(seen);
    // No print dialog was asked for, so none of the held repeats reached the print button.
    EXPECT_EQ(printDialogs, 0);
    SetPrintDialog(nullptr);
}
