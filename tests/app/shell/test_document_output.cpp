// The rich-text writer, read back by a strict reader, and the document-output commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "common/file_dates.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "program/commands.h"
#include "shell/document_output.h"
#include "program/globals.h"
#include "shell/help_windows.h"
#include "shell/rtf_writer.h"
#include "rtf_check.h"
#include "window_fixture.h"

using namespace kalv::app;
using kalv::test::readRtf;
using kalv::test::RtfReading;

namespace {

// A document's text with its paragraph marks as "\n" and its line breaks kept.
QString plainText(const QTextDocument& d) {
    // toRawText keeps U+2028 line breaks and marks paragraph ends with U+2029, which the reader
    // turns into "\n".
    return d.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Mixes tabs, backslashes and braces, which need escaping; Windows-1252 characters; characters
// outside it; and a character beyond the 16-bit range.
const QString kReport = QStringLiteral(
    "   LIFE TABLE FOR MALES\n"
    "\n"
    "  Age\tm(x,n)\t q(x,n)\n"
    "   0\t0.04512\t0.04338\n"
    "Path C:\\data\\{x}.kvl, 5\u00b0C, caf\u00e9 \u20ac 12, \u0142\u00f3d\u017a, \U0001F600 end\n"
    "last line");

}  // namespace

TEST(RtfWriter, WholeDocumentReadsBackStrictly) {
    kalv::test::application();
    QTextDocument doc;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    doc.setPlainText(kReport);
    QTextCursor cursor(&doc);
    // Inserted at position 0, so the first paragraph begins with "A", a line break, then "B ".
    cursor.insertText(QStringLiteral("A\u2028B "));  // a line break inside a paragraph
    const QByteArray rtf = rtfFromDocument(doc);
    const RtfReading r = readRtf(rtf);
    ASSERT_EQ(r.error, "") << rtf.toStdString();
    EXPECT_EQ(r.text, plainText(doc));
    EXPECT_EQ(r.fonts, QStringList{QStringLiteral("Courier New")});
    // The 9-point default font is written as 18 half points.
    EXPECT_EQ(r.fontSizes, std::set<int>{18});
    EXPECT_TRUE(r.colours.empty());
    // Windows-1252 characters as \'hh, the others as Unicode escapes.
    EXPECT_TRUE(rtf.contains("caf\\'e9 \\'80 12")) << rtf.toStdString();
    // ł is U+0142, 322 in decimal, followed by "?" as its fallback.
    EXPECT_TRUE(rtf.contains("\\u322?")) << rtf.toStdString();
}

TEST(RtfWriter, FormatsAndRanges) {
    kalv::test::application();
    QTextDocument doc;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontPointSize(6.75);
    red.setFontFamilies({QStringLiteral("Arial")});
    c.insertText(QStringLiteral(" red small"), red);
    c.insertBlock();
    c.insertText(QStringLiteral("second paragraph"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("third"), QTextCharFormat());

    const struct {
        const char* name;
        int from, to;
        QString text;
    } cases[] = {
        {"whole", 0, -1, QStringLiteral("plain bold red small\nsecond paragraph\nthird")},
        {"inside one run", 1, 4, QStringLiteral("lai")},
        {"across formats", 8, 13, QStringLiteral("ld re")},
        {"up to a paragraph mark", 28, 38, QStringLiteral("paragraph\n")},
        {"across paragraphs", 15, 28, QStringLiteral("small\nsecond ")},
        {"empty", 5, 5, QString()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray rtf = rtfFromRange(doc, k.from, k.to);
        const RtfReading r = readRtf(rtf);
        ASSERT_EQ(r.error, "") << rtf.toStdString();
        EXPECT_EQ(r.text, k.text);
    }
    const RtfReading whole = readRtf(rtfFromDocument(doc));
    EXPECT_EQ(whole.fonts, (QStringList{QStringLiteral("Courier New"), QStringLiteral("Arial")}));
    EXPECT_EQ(whole.fontSizes, (std::set<int>{20, 14}));  // 6.75 points is 13.5 half points
    // Red 200, green 0, blue 0 packs to 0xC80000, and the automatic colour is not listed.
    EXPECT_EQ(whole.colours, std::vector<int>{0xC80000});
    EXPECT_EQ(whole.boldTexts, std::set<QString>{QStringLiteral("bold")});
}

TEST(RtfWriter, CursorWithoutSelectionGivesAnEmptyDocument) {
    kalv::test::application();
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("something"));
    QTextCursor cursor(&doc);
    cursor.setPosition(3);
    const RtfReading r = readRtf(rtfFromSelection(cursor));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.text, QString());
    // Even an empty selection gives a font table with one font.
    EXPECT_EQ(r.fonts.size(), 1);
}

// The strict reader itself refuses what it must.
TEST(RtfWriter, ReaderRefusesUnsoundRichText) {
    // In order: a group never closed, an extra }, an unknown word, font 3 with no font table, an
    // 8-bit byte, text after the document, no opening {\rtf1, and colour 2 with no colour table.
    const char* bad[] = {
        "{\\rtf1 abc",       "{\\rtf1 abc}}",    "{\\rtf1 \\bogus abc}",
        "{\\rtf1 \\f3 abc}", "{\\rtf1 caf\xe9}", "{\\rtf1 a}b",
        "\\rtf1 a}",         "{\\rtf1 \\cf2 a}",
    };
    for (const char* b : bad) EXPECT_NE(readRtf(QByteArray(b)).error, "") << b;
    EXPECT_EQ(readRtf("{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}}\\f0 a\\'e9\\u322?\\par}\r\n").text,
              QString::fromUtf8("a\u00e9\u0142\n"));
}

class DocumentOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts with a worksheet whose document output holds the report.
        ws = fx.addWorksheet(QStringLiteral("Selected application is LIFTB  (a.kvl)"));
        ws->DocStyleOutput.Text.Set(kReport);
        output = ws->docStyleOutputBox();
    }

    kalv::test::MainWindowFixture fx;
    frmSS* ws = nullptr;
    QTextEdit* output = nullptr;
    // Both recorders stay installed for the whole test, so message boxes and file dialogs are
    // recorded and answered instead of shown.
    RecordedMessageBoxes boxes;
    RecordedFileDialogs dialogs;
};

TEST_F(DocumentOutput, SaveWritesRichTextAndTitlesTheMainWindow) {
    ASSERT_EQ(activeDocumentOutput(), output);
    const QString path = fx.env.root() + QStringLiteral("report.rtf");
    // The recorder answers the next Save dialog with this path.
    dialogs.choose({path});
    fx.main->menuItem(QStringLiteral("mnuSaveOutputdisk"))->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const FileDialogRequest& q = dialogs.requests[0];
    EXPECT_EQ(q.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(q.title, "Save As");
    EXPECT_EQ(q.flags, 2054);
    EXPECT_EQ(q.filter, "Rich Text Format (*.rtf)|*.RTF");
    // The dialog starts with no file name and reports cancelling without an error.
    EXPECT_EQ(q.fileName, "");
    EXPECT_FALSE(q.cancelError);
    // A successful save puts the saved file's path in the main window's title.
    EXPECT_EQ(fx.main->windowTitle(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const RtfReading r = readRtf(file.readAll());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.text, kReport);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocumentOutput, CancelledSaveChangesNothing) {
    const QString title = fx.main->windowTitle();
    // The Save dialog is answered as cancelled: no file is written and the title stays.
    dialogs.cancel();
    runCommand(Command::mnuSaveOutputdisk);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(fx.main->windowTitle(), title);
    EXPECT_EQ(QDir(fx.env.root()).entryList({QStringLiteral("*.rtf")}, QDir::Files).size(), 0);
}

TEST_F(DocumentOutput, FontSizeItemsOfBothMenusSetTheWholeOutput) {
    // Collects every point size in the output's text, so a single-element set means the whole
    // output has one size.
    auto sizes = [this] {
        std::set<double> found;
        for (QTextBlock b = output->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                found.insert(it.fragment().charFormat().font().pointSizeF());
        return found;
    };
    // Both 6 items give 6.75 points, as the table below also expects.
    fx.main->menuItem(QStringLiteral("mnufont6v"))->trigger();
    EXPECT_EQ(sizes(), std::set<double>{6.75});
    fx.main->menuItem(QStringLiteral("mnuFont11"))->trigger();
    EXPECT_EQ(sizes(), std::set<double>{11});
    const struct {
        const char* item;
        double points;
    } items[] = {{"mnufont6", 6.75}, {"mnuFont8", 8},  {"mnuFont9", 9},    {"mnuFont10", 10},
                 {"mnuFont8v", 8},   {"mnuFont9v", 9}, {"mnuFont10v", 10}, {"mnuFont11v", 11}};
    for (const auto& i : items) {
        fx.main->menuItem(QString::fromLatin1(i.item))->trigger();
        EXPECT_EQ(sizes(), std::set<double>{i.points}) << i.item;
    }
    // The next run's report keeps the size.
    ws->DocStyleOutput.Text.Set(QStringLiteral("new report"));
    // The loop ended on mnuFont11v, so 11 points must survive new report text.
    EXPECT_EQ(sizes(), std::set<double>{11});
}

TEST_F(DocumentOutput, SelectAllAndCopy) {
    runCommand(Command::mnuOutputSelectAll);
    EXPECT_EQ(output->textCursor().selectionStart(), 0);
    EXPECT_EQ(output->textCursor().selectionEnd(), int(kReport.size()));

    QTextCursor part(output->document());
    part.setPosition(3);
    // The first line is 3 spaces and 20 characters, so positions 3 to 24 take "LIFE TABLE FOR
    // MALES" and its line end, 21 characters.
    part.setPosition(24, QTextCursor::KeepAnchor);  // into the second line
    output->setTextCursor(part);
    fx.main->DispatchToolbarButton(QStringLiteral("CopyDoc"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const RtfReading r = readRtf(data->data(QStringLiteral("text/rtf")));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.text, kReport.mid(3, 21));
    // The clipboard carries the same text as plain text and as rich text.
    EXPECT_EQ(data->text(), kReport.mid(3, 21));

    // Nothing selected: an empty rich-text document.
    QTextCursor none(output->document());
    output->setTextCursor(none);
    fx.main->menuItem(QStringLiteral("mnuOutputClipboard"))->trigger();
    const RtfReading empty = readRtf(QApplication::clipboard()->mimeData()->data("text/rtf"));
    ASSERT_EQ(empty.error, "");
    EXPECT_EQ(empty.text, QString());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocumentOutput, CommandsCloseTheGettingStartedWindowFirst) {
    const Command commands[] = {Command::mnuOutputClipboard, Command::mnuOutputSelectAll,
                                Command::mnuSaveOutputdisk, Command::mnuFont9};
    for (Command c : commands) {
        // Each command is run with the getting-started window open and its flag set, and must
        // clear both.
        globals().StartupHelpOpen = true;
        ShowGettingStartedWindow();
        ASSERT_NE(loadedForm(Form::frmStartupHelp), nullptr);
        // Opening the getting-started window can leave it active, and output commands do nothing
        // unless a worksheet is active (see the next test), so the worksheet is activated again.
        fx.activate(ws);
        // Answers the Save command's dialog as cancelled, so no file is written.
        dialogs.cancel();
        runCommand(c);
        EXPECT_EQ(loadedForm(Form::frmStartupHelp), nullptr);
        EXPECT_FALSE(globals().StartupHelpOpen);
    }
}

TEST(DocumentOutputWithoutWorksheet, CommandsDoNothing) {
    kalv::test::MainWindowFixture fx;
    RecordedMessageBoxes boxes;
    RecordedFileDialogs dialogs;
    // A marker that any output command would overwrite if it copied.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    const QString title = fx.main->windowTitle();
    for (Command c : {Command::mnuOutputClipboard, Command::mnuOutputSelectAll,
                      Command::mnuSaveOutputdisk, Command::mnufont6, Command::mnuFont11})
        runCommand(c);
    // The getting-started window, a child window but not a worksheet, changes nothing either.
    ShowGettingStartedWindow();
    // Neither of these may open a dialog or touch the clipboard while that window is active.
    for (Command c : {Command::mnuOutputClipboard, Command::mnuSaveOutputdisk}) runCommand(c);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(fx.main->windowTitle(), title);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST(FileDates, ExistingAndMissingFiles) {
    kalv::test::application();
    kalv::test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("data.kvl"));
    kalv::test::writeFile(path.toStdString(), "x");
    QString accessed = QStringLiteral("before"), modified = QStringLiteral("before");
    GetFileDates(path, accessed, modified);
    // The expected month/day/year, 12-hour-clock form, with the hour and month not zero-padded.
    const QRegularExpression form(
        QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} (AM|PM)$"));
    EXPECT_TRUE(form.match(modified).hasMatch()) << modified.toStdString();
    EXPECT_TRUE(form.match(accessed).hasMatch()) << accessed.toStdString();
    EXPECT_EQ(modified,
              QFileInfo(path).lastModified().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")));

    RecordedMessageBoxes boxes;
    // A missing file, an empty path and a missing folder must each leave both outputs as they were
    // and show no message.
    for (const QString& missing : {QString::fromStdString(dir.file("none.kvl")), QString(),
                                   QStringLiteral("/no/such/folder/x.kvl")}) {
        QString a = QStringLiteral("a"), m = QStringLiteral("m");
        GetFileDates(missing, a, m);
        EXPECT_EQ(a, "a");
        EXPECT_EQ(m, "m");
    }
    EXPECT_TRUE(boxes.shown.empty());
}
