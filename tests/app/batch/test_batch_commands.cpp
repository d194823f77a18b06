// The batch commands without the library: names of the output files, the extender form, the
// dialogs' requests, cancelling, and the data sets that never reach a batch procedure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "batch/batch_output.h"
#include "batch_test_support.h"
#include "program/commands.h"

namespace kalv::app {
namespace {

using test::BatchEnvironment;
using test::dataSetHeader;

// Each case traces one output name, formed as the input path up to the last dot of its file name,
// then "_", the extender unchanged, the file's number and ".csv". "/run.2/pop" keeps its whole
// name because its only dot is in the folder. "/data/pop.v1.kvl" loses only ".kvl". " A " with 10
// keeps its spaces and gives "pop_ A 10.csv".
TEST(BatchNames, OutputNameCutsAtTheLastDotOfTheFileNameBesideTheInput) {
    struct Case {
        const char* input;
        const char* extender;
        int i;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/pop.kvl", "KVL", 2, "/data/pop_KVL2.csv"},
        {"/run.2/pop", "KVL", 1, "/run.2/pop_KVL1.csv"},
        {"data/census.2020/pop", "KVL", 1, "data/census.2020/pop_KVL1.csv"},
        {"/run.2/pop.kvl", "KVL", 1, "/run.2/pop_KVL1.csv"},
        {"/data/pop.v1.kvl", "KVL", 1, "/data/pop.v1_KVL1.csv"},
        {"/data/pop", "x", 3, "/data/pop_x3.csv"},
        {"/data/pop.kvl", " A ", 10, "/data/pop_ A 10.csv"},
    };
    // The input path is streamed into any failure, so a failing case names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(BatchOutputName(QString::fromUtf8(c.input), QString::fromUtf8(c.extender), c.i),
                  QString::fromUtf8(c.expected))
            << c.input;
    }
}

// With decimals, NumberText puts a space before a non-negative value, drops the leading zero and
// drops trailing zeros. So 0.5 at 5 gives " .5", -0.25 gives "-.25", 0.125 at 2 gives " .12", and
// 100000.4 at 0 gives " 100000". DefaultText keeps the leading zero, adds no space before the sign
// and writes 0.00001 as "1E-05".
TEST(BatchNames, NumberFormsOfTheCsvFields) {
    struct Case {
        double value;
        int decimals;  // -1: default text unrounded
        const char* expected;
    };
    const Case cases[] = {
        {0.5, 5, " .5"},          {-0.25, 5, "-.25"},           {0.125, 2, " .12"},
        {100000.4, 0, " 100000"}, {0.0512345, -1, "0.0512345"}, {-0.5, -1, "-0.5"},
        {12, -1, "12"},           {0.00001, -1, "1E-05"},       {0, -1, "0"},
    };
    for (const Case& c : cases) {
        // A negative decimals value picks the default text, with no rounding.
        const std::string got =
            c.decimals < 0 ? DefaultText(c.value) : NumberText(c.value, c.decimals);
        EXPECT_EQ(got, c.expected) << c.value;
    }
    // DefaultTextRounded rounds first and then uses the default form: 0.0512345 at 5 decimals
    // becomes 0.05123, written with its leading zero.
    EXPECT_EQ(DefaultTextRounded(0.0512345, 5), "0.05123");
}

// text() always quotes its field. plain() quotes only when the field holds a comma or a double
// quote, and raw() writes its field as given. Inside quotes, every double quote is doubled.
TEST(BatchCsv, FieldsHoldingACommaOrAQuoteAreQuoted) {
    CsvLine line;
    // Each call returns the line, so the fields chain in order and are joined by commas with none
    // after the last. empty() adds a field with nothing in it, which shows up as ",,".
    line.text(QStringLiteral("plain"))
        .text(QStringLiteral("say \"hi\""))
        .plain(QStringLiteral("no comma"))
        .plain(QStringLiteral("a, b"))
        .plain(QStringLiteral("a \"b\""))
        .plain("x,y")
        .text("q(0,5)=")
        .raw(" .5")
        .empty()
        .text(QStringLiteral("\u20ac \u65e5"));
    // "x,y" goes through plain() and still comes out quoted because of its comma, while raw(" .5")
    // keeps its space. The last field checks how characters outside ASCII end up in the bytes.
    EXPECT_EQ(
        line.bytes(),
        "\"plain\",\"say \"\"hi\"\"\",no comma,\"a, b\",\"a \"\"b\"\"\",\"x,y\",\"q(0,5)=\", .5,,"
        "\"\x80 ?\"");
    // The fields of a lead line, then the row's own; a line without fields adds none.
    CsvLine lead;
    lead.text("A").empty();
    CsvLine row;
    // The row gets "A" and the empty field from lead, nothing from the empty CsvLine, then the raw
    // 1. The result is "\"A\",,1".
    row.fields(lead).fields(CsvLine()).raw("1");
    EXPECT_EQ(row.bytes(), "\"A\",,1");
}

TEST(BatchExtenderForm, ExampleBlankRefusalAndExistingFiles) {
    BatchEnvironment env;
    // Slot 0 is left empty, so the input files count from 1, as the output names do: a.kvl is file
    // 1 and b.kvl is file 2.
    batchState().BatchInputFiles = {QString(), env.path("a.kvl"), env.path("b.kvl")};
    // Only the second file's output already exists, so the check for existing names has to look at
    // every input file, not just the first.
    env.write(QStringLiteral("b_KVL2.csv"), "old");

    FileNameExtensionForm form;
    EXPECT_EQ(form.text(), QStringLiteral("KVL"));
    // The example uses the first real input file and the default extender: a with "_KVL1.csv".
    EXPECT_EQ(form.example(), QStringLiteral("Example: ") + env.path("a") + "_KVL1.csv");
    // Text of spaces only counts as blank, although a non-blank extender later keeps its spaces.
    form.setText(QStringLiteral("   "));
    form.clickOK();
    EXPECT_FALSE(form.closed());
    ASSERT_EQ(env.boxes.prompts().size(), 1u);
    EXPECT_EQ(
        env.boxes.prompts()[0],
        QStringLiteral("File name extension is blank.  Please enter valid extension and press ok"));

    // An existing output file: Cancel keeps the form open for another extender.
    form.setText(QStringLiteral("KVL"));
    // The queued Cancel answers the next box shown, the one about existing output files.
    env.boxes.answers.push_back(Answer::Cancel);
    form.clickOK();
    EXPECT_FALSE(form.closed());
    // Two boxes have been shown so far: the blank-extender prompt and the existing-file warning
    // with OK and Cancel.
    ASSERT_EQ(env.boxes.shown.size(), 2u);
    EXPECT_EQ(env.boxes.shown[1].buttons, Buttons::OKCancel);
    EXPECT_TRUE(env.boxes.shown[1].prompt.startsWith(
        QStringLiteral("At least one output file name already exists.")));

    // No file is named b_ new 2.csv, so no warning comes. The form closes and stores the extender
    // untrimmed, and the output names are built again from it.
    form.setText(QStringLiteral(" new "));
    form.clickOK();
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(batchState().FileNameExtender, QStringLiteral(" new "));
    EXPECT_EQ(batchState().BatchOutputFiles[2], env.path("b_ new 2.csv"));
}

TEST(BatchCommands, DialogRequestsAndASingleFileSelection) {
    BatchEnvironment env;
    env.write(QStringLiteral("one.kvl"), "");
    // choose queues the selection for the next file dialog, and answerExtender queues the text for
    // the extender form, so the command runs without any window.
    env.dialogs.choose({env.path("one.kvl")});
    env.answerExtender(QStringLiteral("KVL"));
    runCommand(Command::mnuRunBatch);

    // The extender was answered, so only the open dialog reached the dialog queue.
    ASSERT_EQ(env.dialogs.requests.size(), 1u);
    const FileDialogRequest& r = env.dialogs.requests[0];
    EXPECT_EQ(r.title, QStringLiteral("Select KALVENO data file(s)"));
    EXPECT_EQ(r.filter, QStringLiteral("KALVENO files (*.kvl)|*.kvl|All Files (*.*)|*.*"));
    EXPECT_EQ(r.fileName, QStringLiteral("*.KVL"));
    EXPECT_EQ(r.flags, 2621956);
    EXPECT_TRUE(r.cancelError);
    // The selection is stored after the empty slot 0, which makes one.kvl file 1.
    EXPECT_EQ(batchState().BatchInputFiles, (std::vector<QString>{QString(), env.path("one.kvl")}));
    // An empty data file gives an empty output file.
    EXPECT_TRUE(env.exists(QStringLiteral("one_KVL1.csv")));
    EXPECT_EQ(env.read(QStringLiteral("one_KVL1.csv")), "");
    // Apart from the file itself, the user sees only the closing message.
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{
                  QStringLiteral("The results have been sent to your selected output file(s).")});
}

TEST(BatchCommands, CancelEndsEitherCommandSilentlyWithoutOutput) {
    // Each step builds its own environment and stops the run at a different point. Step 0 cancels
    // the open dialog, step 1 gives the extender form an empty answer, and step 2 cancels the
    // merge command's save dialog.
    for (int step = 0; step < 3; ++step) {
        BatchEnvironment env;
        env.write(QStringLiteral("a.kvl"), dataSetHeader("CENCT"));
        if (step == 0) {
            env.dialogs.cancel();
            runCommand(Command::mnuRunBatch);
        } else if (step == 1) {
            env.dialogs.choose({env.path("a.kvl")});
            env.answerExtender(QString());
            runCommand(Command::mnuRunBatch);
            // The empty answer leaves the stored extender empty.
            EXPECT_TRUE(batchState().FileNameExtender.isEmpty());
        } else {
            env.dialogs.choose({env.path("a.kvl")});
            env.dialogs.cancel();
            runCommand(Command::mnuRunBatchMerge);
        }
        // No step shows any box, not even the closing message.
        EXPECT_TRUE(env.boxes.shown.empty()) << step;
        EXPECT_FALSE(env.exists(QStringLiteral("a_KVL1.csv"))) << step;
    }
}

TEST(BatchCommands, MergedOutputNamedUntitledIsRefused) {
    BatchEnvironment env;
    env.write(QStringLiteral("a.kvl"), dataSetHeader("CENCT"));
    env.dialogs.choose({env.path("a.kvl")});
    // The second selection answers the save dialog that the merge command opens after the input
    // files are chosen.
    env.dialogs.choose({env.path("UNTITLED.kvl")});
    runCommand(Command::mnuRunBatchMerge);
    // Both requests were made before the refusal: the open request first, then the save request.
    ASSERT_EQ(env.dialogs.requests.size(), 2u);
    const FileDialogRequest& save = env.dialogs.requests[1];
    EXPECT_EQ(save.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(save.title, QStringLiteral("Please select where to save your output file."));
    EXPECT_EQ(save.flags, 2050);
    EXPECT_EQ(save.fileName, QStringLiteral("*.CSV"));
    // The message spells the name as "Untitled.KVL", whatever the case of the chosen name.
    EXPECT_EQ(env.boxes.prompts(),
              std::vector<QString>{QStringLiteral(
                  "The name \"Untitled.KVL\" is reserved for files which have not been given a "
                  "name.  Please select another name.")});
    // The name is refused before anything is created at that path.
    EXPECT_FALSE(env.exists(QStringLiteral("UNTITLED.kvl")));
}

TEST(BatchCommands, MissingDataFileMessageDiffersByMode) {
    // A separate run names what is missing: the file, or its folder on the file's drive.
    struct Case {
        const char* chosen;
        const char* said;
    };
    // "gone.kvl" is missing from a folder that exists. "gone/data.kvl" sits in a folder that does
    // not exist, so the message turns to the path.
    const Case cases[] = {
        {"gone.kvl", "The selected file does not exist. Please select another name."},
        {"gone/data.kvl",
         "The selected file was not opened because its path name was not found on drive /:.  "
         "If the file is located on a removable disk, please check that the correct disk was "
         "inserted."},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the chosen name to every failure in this pass of the loop.
        SCOPED_TRACE(c.chosen);
        BatchEnvironment env;
        env.dialogs.choose({env.path(c.chosen)});
        env.answerExtender(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
        EXPECT_EQ(env.boxes.prompts(), std::vector<QString>{QString::fromLatin1(c.said)});
    }
    {
        BatchEnvironment env;
        env.dialogs.choose({env.path("gone.kvl")});
        env.dialogs.choose({env.path("out.csv")});
        // The merge command reports the same missing file through its error handler instead, with
        // number 53 and "File not found".
        runCommand(Command::mnuRunBatchMerge);
        ASSERT_EQ(env.boxes.prompts().size(), 1u);
        EXPECT_EQ(env.boxes.prompts()[0],
                  QStringLiteral("Error handler was activated when opening new file,\nerror "
                                 "number is 53 and error message is:\nFile not found"));
    }
}

// An output that is no file to write ends the run with the saving message, before any data
// set, and stays what it was; a pipe without a reader is refused rather than waited for.
TEST(BatchCommands, MergedOutputThatIsNoFileEndsTheRunWithTheSavingMessage) {
    struct Case {
        const char* name;
        int number;
        const char* description;
    };
    const Case cases[] = {{"folder", 75, "Path/File access error"},
                          {"pipe", 68, "Device unavailable"}};
    for (const Case& c : cases) {
        BatchEnvironment env;
        env.write(QStringLiteral("a.kvl"), dataSetHeader("CENCT"));
        const std::string output = env.path(QStringLiteral("out.csv")).toStdString();
        if (c.number == 75) {
            // A folder at the output path.
            std::filesystem::create_directory(output);
        } else {
            // A named pipe that nothing reads; the test stops if it cannot be made.
            ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
        }
        env.dialogs.choose({env.path("a.kvl")});
        env.dialogs.choose({env.path("out.csv")});
        runCommand(Command::mnuRunBatchMerge);
        // Exactly one box appears, and it is the saving message, so no data set was reported on.
        EXPECT_EQ(env.boxes.prompts(),
                  std::vector<QString>{
                      QStringLiteral("Error handler was activated when saving file,\nerror number "
                                     "is ") +
                      QString::number(c.number) + QStringLiteral(" and error message is:\n") +
                      QString::fromUtf8(c.description)})
            << c.name;
        // After the run the path is still the folder or the pipe it was made as.
        const auto type = std::filesystem::status(output).type();
        EXPECT_EQ(type, c.number == 75 ? std::filesystem::file_type::directory
                                       : std::filesystem::file_type::fifo)
            << c.name;
    }
}

// Data sets that stop or skip a file before any library call.
TEST(BatchProcessing, NonStandardUnsupportedAndUnknownDataSets) {
    struct Case {
        const char* name;
        std::string data;
        QStringList expected;  // with PATH for the data file's path
    };
    // The message block is framed by lines holding a single space.
    const QStringList notStandard = {
        QStringLiteral(" "),
        QStringLiteral("Data found in file PATH which did not follow KALVENO 4 input standard."),
        // The message line holds a comma: one field in double quotes.
        QStringLiteral("\"For cases when the selected file contains multiple input data, "
                       "remember to check if\""),
        QStringLiteral("the data before the error message has too many or too few lines."),
        QStringLiteral(" ")};
    const QStringList cenct = {
        QStringLiteral(" "),
        QStringLiteral("The data for application CENCT was found in file PATH."),
        QStringLiteral("This application is not supported for batch processing."),
        QStringLiteral("Batch processing is stopped for this input file."), QStringLiteral(" ")};
    // An empty file writes no lines at all. A "Version" line with no value is treated like a
    // version 3 header.
    const Case cases[] = {
        {"empty file", "", {}},
        {"version 3", dataSetHeader("ICM", "KALVENO 3.0"), notStandard},
        {"no version value", "Version\r\n", notStandard},
        {"unsupported", dataSetHeader("CENCT") + "Title=  x\r\n", cenct},
        // A lower-case name is none of the twenty: its key lines become line 1 of a data set.
        {"lower case", dataSetHeader("icm") + "Title=  x\r\n", notStandard},
        // A name that is none of the twenty: the next line starts a new data set.
        {"unknown name", dataSetHeader("XYZ") + dataSetHeader("CENCT"), cenct},
    };
    for (const Case& c : cases) {
        BatchEnvironment env;
        env.write(QStringLiteral("d.kvl"), c.data);
        env.dialogs.choose({env.path("d.kvl")});
        env.answerExtender(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
        QStringList expected = c.expected;
        // The data file's real path is put in place of PATH before comparing.
        expected.replaceInStrings(QStringLiteral("PATH"), env.path("d.kvl"));
        EXPECT_EQ(env.lines(QStringLiteral("d_KVL1.csv")), expected) << c.name;
        EXPECT_EQ(env.boxes.prompts().size(), 1u) << c.name;  // the closing message only
    }
}

// "4.x" fails as a number and goes to the error handler, while "KALVENO 3.0" gets the not-standard
// text.
TEST(BatchProcessing, VersionWithoutDigitStopsTheFileThroughTheHandler) {
    BatchEnvironment env;
    env.write(QStringLiteral("d.kvl"), dataSetHeader("ICM", "KALVENO 4.x"));
    env.dialogs.choose({env.path("d.kvl")});
    env.answerExtender(QStringLiteral("KVL"));
    runCommand(Command::mnuRunBatch);
    // The handler's message comes first, then the closing message.
    ASSERT_EQ(env.boxes.prompts().size(), 2u);
    EXPECT_EQ(env.boxes.prompts()[0],
              QStringLiteral("Error handler was activated by batch processing subroutine while "
                             "reading file ") +
                  env.path("d.kvl") +
                  QStringLiteral("\nerror number is 13 and error message is:\nType mismatch"));
    // The handler stops the file before any line is written, so the output stays empty.
    EXPECT_EQ(env.read(QStringLiteral("d_KVL1.csv")), "");
}

// A data set of the given application: the header lines, then one line per key value.
std::string commandDataSet(const std::string& application, const std::vector<std::string>& values) {
    // Each value goes on its own "Key=" line, after a fixed run of spaces, and ends with CRLF like
    // the header. An empty value leaves just the key and the spaces.
    std::string text = dataSetHeader(application);
    for (const std::string& v : values) text += "Key=                " + v + "\r\n";
    return text;
}

// Data sets that their procedure answers before any library or component call.
TEST(BatchProcessing, DataSetsRefusedBeforeAnyCall) {
    // Seven values, one per five-year age group: the first is 15 - 20 and the sixth is 40 - 45.
    const std::string seven = "1,1,1,1,1,1,1";
    // Only the definition code and the three data columns change from case to case; the six values
    // before them stay fixed.
    auto qfive = [&](const std::string& definition, const std::string& c1, const std::string& c2,
                     const std::string& c3) {
        return commandDataSet("QFIVE",
                              {"Q", "6", "1990", "1", "27", "1.05", definition, c1, c2, c3});
    };
    struct Case {
        const char* name;
        std::string data;
        const char* line;  // the one line written
    };
    // In "0,1,1,1,1,0,1" both the first and the sixth values are zero, yet the message names 40 -
    // 45, the later group. In ".1,1.5,..." the second value is above 1, so the group named is 20 -
    // 25.
    const Case cases[] = {
        {"QFIVE definition", qfive("6", seven, seven, seven),
         "Q  Error: Invalid or missing entry for Data Definiton Code."},
        {"QFIVE women, last group named", qfive("1", seven, seven, "0,1,1,1,1,0,1"),
         "Q   Error: Number of women for age group 40 - 45 is less than or equal to Zero."},
        {"QFIVE column 3 unused by code 5", qfive("5", "2,2,2,2,2,2,2", seven, ""), nullptr},
        {"QFIVE zero proportion dead", qfive("4", seven, "0,.1,.1,.1,.1,.1,.1", ""),
         "Q   Error: Data for age group 15 - 20 contains a value which is less than or equal to "
         "Zero."},
        {"QFIVE proportion above 1", qfive("4", seven, ".1,1.5,.1,.1,.1,.1,.1", ""),
         "Q   Error: Data detected for age group 20 - 25.  The proportion dead cannot be greater "
         "than 1."},
        {"QFIVE surviving above ever born", qfive("1", seven, "1,1,2,1,1,1,1", seven),
         "Q   Error: Data detected for age group 25 - 30.  The children ever born cannot be less "
         "than children surviving or children dead."},
        {"CEBCS by age of mother",
         commandDataSet("CEBCS", {"C", "6", "1990", "27", "1", seven, seven}),
         "C  Notice:  Input data by age group of mother is no longer supported by CEBCS because "
         "it was replaced by QFIVE.  Data not printed."},
        {"MATCH without a family",
         commandDataSet("MATCH", {"M", "1", "-1", "", "", "60", "4", "0", "0", "0", "0"}),
         "\"   Error: One or more of the following is missing or invalid. Please check gender "
         "selection, model pattern or data type (i.e. life table column name)\""},
    };
    for (const Case& c : cases) {
        BatchEnvironment env;
        // Each data set is followed by a CENCT one: the file goes on at the right line.
        env.write(QStringLiteral("d.kvl"), c.data + dataSetHeader("CENCT"));
        env.dialogs.choose({env.path("d.kvl")});
        env.answerExtender(QStringLiteral("KVL"));
        runCommand(Command::mnuRunBatch);
        const QStringList lines = env.lines(QStringLiteral("d_KVL1.csv"));
        // A null line marks the case that gets through the checks.
        if (c.line == nullptr) {
            // Passes the checks and needs the coefficient file, which this folder lacks.
            ASSERT_EQ(env.boxes.prompts().size(), 2u) << c.name;
            // The first prompt is the handler's "error number is 53"; the second is the closing
            // message.
            EXPECT_TRUE(env.boxes.prompts()[0].contains(QStringLiteral("error number is 53")))
                << c.name;
            continue;
        }
        // The error line is the first line of its application's run: its header goes first.
        ASSERT_EQ(lines.size(), 1 + 1 + 5) << c.name;
        // The header line starts with the quoted names of the procedure and input-file columns.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"Procedure\",\"Input_file_name\",")))
            << c.name;
        EXPECT_EQ(lines[1], QString::fromUtf8(c.line)) << c.name;
        // lines[2] is the CENCT block's opening space, so lines[3] names the application and file.
        // This proves that reading went on at the following data set.
        EXPECT_EQ(lines[3], QStringLiteral("The data for application CENCT was found in file ") +
                                env.path("d.kvl") + u'.')
            << c.name;
    }
}

TEST(BatchProcessing, FertcbFirstYearMustBeANumber) {
    BatchEnvironment env;
    // The third value, the first year, is empty, and this ends the file through the error handler
    // rather than with a line in the output.
    env.write(QStringLiteral("d.kvl"),
              commandDataSet("FERTCB", {"F", "6", "", "1,1,1,1,1,1,1", "3", "", "1,1,1,1,1,1,1"}));
    env.dialogs.choose({env.path("d.kvl")});
    env.answerExtender(QStringLiteral("KVL"));
    runCommand(Command::mnuRunBatch);
    // The handler's message comes first, then the closing message.
    ASSERT_EQ(env.boxes.prompts().size(), 2u);
    EXPECT_TRUE(env.boxes.prompts()[0].endsWith(
        QStringLiteral("\nerror number is 13 and error message is:\nType mismatch")));
}

TEST(BatchExtenderForm, TheWindowShowsTheExampleAndTakesTheTypedExtender) {
    BatchEnvironment env;
    env.write(QStringLiteral("w.kvl"), "");
    env.dialogs.choose({env.path("w.kvl")});
    QString caption, example;
    // A zero-delay timer runs once the event loop is turning. Here that is while runCommand waits
    // on the modal extender form, since no answer was queued and the real window opens.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        // This types into the first line edit on the form.
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("run"));
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // The example label is the one whose text starts with "Example: ", read after the
            // typing.
            if (label->text().startsWith(QStringLiteral("Example: "))) example = label->text();
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Clicking OK accepts the form as a user would and lets runCommand go on.
            if (button->text() == QStringLiteral("OK")) button->click();
        }
    });
    runCommand(Command::mnuRunBatch);
    EXPECT_EQ(caption, QStringLiteral("Select File Name Extender"));
    // The example shows the typed extender, so the label follows the edit as it changes.
    EXPECT_EQ(example, QStringLiteral("Example: ") + env.path("w") + QStringLiteral("_run1.csv"));
    EXPECT_EQ(batchState().FileNameExtender, QStringLiteral("run"));
    // The run went on with the typed extender and wrote its output file.
    EXPECT_TRUE(env.exists(QStringLiteral("w_run1.csv")));
}

// At the form's design size every instruction reads whole: a label shows its text on the
// lines it has, and none runs into the control below it.
TEST(BatchExtenderForm, TheInstructionsReadWholeAtTheDesignSize) {
    BatchEnvironment env;
    env.write(QStringLiteral("w.kvl"), "");
    env.dialogs.choose({env.path("w.kvl")});
    std::vector<std::string> cut;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The edit's top edge is the line that no instruction label may reach.
        const QRect edit = dialog->findChild<QLineEdit*>()->geometry();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Example: "))) continue;
            const QFontMetrics metrics(label->font());
            // A wrapping label must fit its needed height at its own width. A label that does not
            // wrap must fit its text's width on one line.
            const bool whole = label->wordWrap()
                                   ? label->heightForWidth(label->width()) <= label->height()
                                   : metrics.horizontalAdvance(label->text()) <= label->width();
            // The label's bottom must sit above the edit's top.
            const bool clear = label->geometry().bottom() < edit.top();
            if (!whole || !clear) cut.push_back(label->text().toStdString());
            // No label may run past the right edge of the dialog.
            EXPECT_LE(label->geometry().right(), dialog->width());
        }
        // Rejecting closes the form, so the command does not wait on it.
        dialog->reject();
    });
    runCommand(Command::mnuRunBatch);
    // gtest streams the message only when the check fails, so cut.front() is read only when cut
    // has an entry.
    EXPECT_TRUE(cut.empty()) << cut.front();
}

}  // namespace
}  // namespace kalv::app
