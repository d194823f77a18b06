// kalveno-sheet: a new worksheet printed as JSON without a display, a worksheet data file opened
// and run as the program does, and the tool's refusals.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include "applications/catalogue.h"
#include "applications_test_support.h"
#include "kalveno_sheet_support.h"
#include "temp_dir.h"
#include "test_data_dir.h"

namespace kalv::app {
namespace {

using test::Result;
using test::runTool;

// Runs the kalveno-sheet tool and checks what it prints: a new worksheet's JSON, its refusals of
// argument lists it cannot serve, and, through the KalvenoSheetFile fixture, each application's
// data file opened and run. parseDump splits a dump at the line "REPORT" into the worksheet object
// and the report text. cellText and changedCells compare printed worksheets by each cell's row,
// column and text. The file cases also cover errors the program would show, a file-size limit, a
// TMPDIR that names no folder, and a recent-file list that must end as it began.
TEST(KalvenoSheet, PrintsANewWorksheet) {
    const Result r =
        runTool({QStringLiteral("--new"), QStringLiteral("MATCH"), QStringLiteral("--dump")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject o = doc.object();
    // QJsonObject::keys lists keys sorted, so this checks only which five keys exist, not the
    // order they were printed in.
    EXPECT_EQ(o.keys(), (QStringList{"caption", "cells", "cols", "rows", "start_lower_grid"}));
    EXPECT_EQ(o["caption"].toString(), "Selected application is MATCH  (Untitled1)");
    EXPECT_EQ(o["rows"].toInt(), 60);
    EXPECT_EQ(o["cols"].toInt(), 19);
    EXPECT_EQ(o["start_lower_grid"].toInt(), 37);
    // The keys in the order they are documented.
    EXPECT_TRUE(r.out.startsWith("{\"caption\": "));
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_FALSE(cells.isEmpty());
    // Indexing by position relies on the dump's cell order: entry 3 is the cell (3,2), the sex
    // combo, and entry 2 just before it is its label.
    const QJsonObject sex = cells[3].toObject();
    EXPECT_EQ(sex["row"].toInt(), 3);
    EXPECT_EQ(sex["col"].toInt(), 2);
    EXPECT_EQ(sex["text"].toString(), "");
    EXPECT_EQ(sex["kind"].toString(), "combo");
    EXPECT_EQ(sex["combo_list"].toString(), "#1;Males|#2;Females");
    // A combo prints its format as null, while the label carries "0.00000" although its text is
    // not a number.
    EXPECT_TRUE(sex["format"].isNull());
    EXPECT_EQ(sex["back_colour"].toString(), "input");
    const QJsonObject label = cells[2].toObject();
    EXPECT_EQ(label["text"].toString(), "           Sex:");
    EXPECT_EQ(label["kind"].toString(), "label");
    EXPECT_TRUE(label["combo_list"].isNull());
    EXPECT_EQ(label["format"].toString(), "0.00000");
    EXPECT_EQ(label["back_colour"].toString(), "protected");
}

TEST(KalvenoSheet, RefusesWhatItCannotDo) {
    // Each list must be refused: an unknown name, a name in lower case, --new without --dump,
    // --dump alone, no arguments, --run without --dump, --run with --new, two files, and a file
    // together with --new.
    const QStringList cases[] = {
        {"--new", "NOSUCH", "--dump"},
        {"--new", "liftb", "--dump"},
        {"--new", "LIFTB"},
        {"--dump"},
        {},
        {"a.kvl", "--run"},
        {"--new", "LIFTB", "--run", "--dump"},
        {"a.kvl", "b.kvl", "--dump"},
        {"a.kvl", "--new", "LIFTB", "--dump"},
    };
    for (const QStringList& args : cases) {
        const Result r = runTool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        // A refusal prints nothing on standard output, so no partial dump can be read as a
        // worksheet.
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    // The unknown name is run once more to check the message quotes it and also mentions LIFTB, a
    // valid name.
    const Result unknown = runTool({"--new", "NOSUCH", "--dump"});
    EXPECT_TRUE(unknown.err.contains("unknown application \"NOSUCH\""))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains("LIFTB"));
}

class KalvenoSheetFile : public test::KalvenoSheetMachine {
  protected:
    // Fixtures are named after the application in lower case: "LIFTB" becomes sheets/liftb.kvl
    // under the test data folder.
    static QString fixture(const QString& application) {
        return QStringLiteral(KALV_TEST_DATA_DIR "/sheets/") + application.toLower() +
               QStringLiteral(".kvl");
    }
    // The file comes first, then --run when asked, and --dump always last; env comes from the
    // KalvenoSheetMachine base.
    Result check(const QString& file, bool run) const {
        QStringList args{file};
        if (run) args << QStringLiteral("--run");
        args << QStringLiteral("--dump");
        return runTool(args, env);
    }
};

// The report is empty when the tool ran nothing, as the opened-only checks below expect.
struct Dump {
    QJsonObject sheet;
    QString report;
};

// The worksheet's JSON up to the line "REPORT", and the document output after it.
Dump parseDump(const QByteArray& out) {
    // Searching with both newlines matches only a line of its own, not the word inside the JSON.
    const qsizetype at = out.indexOf("\nREPORT\n");
    EXPECT_GE(at, 0) << out.left(200).toStdString();
    // The failed EXPECT already marks the test; an empty Dump lets the caller go on without
    // parsing the wrong bytes.
    if (at < 0) return {};
    QJsonParseError error;
    // left(at + 1) keeps the JSON with its last newline, and mid(at + 8) skips the 8 bytes of
    // "\nREPORT\n": a marker at 100 gives JSON in bytes 0 to 100 and the report from byte 108.
    const QJsonDocument doc = QJsonDocument::fromJson(out.left(at + 1), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return {doc.object(), QString::fromUtf8(out.mid(at + 8))};
}

QString cellText(const QJsonObject& sheet, int row, int col) {
    for (const QJsonValue cell : sheet["cells"].toArray()) {
        const QJsonObject o = cell.toObject();
        // A cell absent from the dump gives an empty string, the same as a printed cell with empty
        // text.
        if (o["row"].toInt() == row && o["col"].toInt() == col) return o["text"].toString();
    }
    return {};
}

// The cells whose text differs between two printed worksheets, or that only one of them has.
int changedCells(const QJsonObject& before, const QJsonObject& after) {
    // Keyed on (row, col); if before printed a cell twice, its last text wins.
    QMap<std::pair<int, int>, QString> texts;
    for (const QJsonValue cell : before["cells"].toArray()) {
        const QJsonObject o = cell.toObject();
        texts[{o["row"].toInt(), o["col"].toInt()}] = o["text"].toString();
    }
    // Each after cell that is new or has other text counts once; matched keys are erased, so what
    // stays in texts are cells only before had. Before {(1,1) "a", (2,2) "b"} and after {(1,1)
    // "c", (3,3) "d"} give 1 + 1 + 1 = 3.
    int n = 0;
    for (const QJsonValue cell : after["cells"].toArray()) {
        const QJsonObject o = cell.toObject();
        const auto it = texts.find({o["row"].toInt(), o["col"].toInt()});
        if (it == texts.end()) {
            ++n;
            continue;
        }
        if (*it != o["text"].toString()) ++n;
        texts.erase(it);
    }
    return n + int(texts.size());
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The title line's value of a data file (its sixth line).
QString fileTitle(const QString& path) {
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    // Drops the sixth line's first 20 bytes and trims, which also removes the \r of a CRLF line; a
    // file of fewer than six lines has an empty title.
    return lines.size() > 5 ? QString::fromLatin1(lines[5].mid(20)).trimmed() : QString();
}

TEST_F(KalvenoSheetFile, OpensRunsAndPrintsAFileOfEveryApplication) {
    // Each application in the catalogue is checked against its own fixture, opened once without
    // --run and once with it.
    for (const int code : ApplicationsInAlphabeticalOrder()) {
        const QString name = ApplicationShortName(code);
        SCOPED_TRACE(name.toStdString());
        const QString file = fixture(name);

        const Result opened = check(file, false);
        ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_TRUE(opened.err.isEmpty()) << opened.err.toStdString();
        const Dump before = parseDump(opened.out);
        const QString caption = before.sheet["caption"].toString();
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Selected application is ") + name))
            << caption.toStdString();
        // The caption ends with the file name in lower case, e.g. "(liftb.kvl)".
        EXPECT_TRUE(caption.endsWith(u'(' + name.toLower() + QStringLiteral(".kvl)")))
            << caption.toStdString();
        EXPECT_EQ(cellText(before.sheet, 1, 1), fileTitle(file));
        EXPECT_TRUE(before.report.isEmpty());

        const Result ran = check(file, true);
        ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        EXPECT_TRUE(ran.err.isEmpty()) << ran.err.toStdString();
        const Dump after = parseDump(ran.out);
        EXPECT_EQ(cellText(after.sheet, 1, 1), fileTitle(file));
        // The run wrote its results into the worksheet.
        EXPECT_GT(changedCells(before.sheet, after.sheet), 0);
        // The document output is the report the run left in the program folder.
        EXPECT_FALSE(after.report.isEmpty());
        // The report printed in the dump must equal output.res in the program folder byte for
        // byte.
        EXPECT_EQ(after.report.toUtf8(), fileBytes(programFolder + QStringLiteral("output.res")));
    }
}

TEST_F(KalvenoSheetFile, WhatTheProgramWouldShowGoesToStandardErrorWithStatusOne) {
    // A list line cut short: the reader runs past the end of the file.
    QByteArray truncated = fileBytes(fixture(QStringLiteral("LIFTB")));
    // The cut keeps everything up to the first CRLF after "Title=", the +2 keeping its two bytes
    // \r\n.
    truncated.truncate(truncated.indexOf("\r\n", truncated.indexOf("Title=")) + 2);
    // A probability above 1 stops ICM's run at its input check.
    QByteArray outOfRange = fileBytes(fixture(QStringLiteral("ICM")));
    // Without this guard a fixture lacking " .045," would leave the replace doing nothing and the
    // case testing an unchanged file.
    ASSERT_TRUE(outOfRange.contains(" .045,"));
    outOfRange.replace(" .045,", " 2,");
    struct Case {
        const char* name;
        QByteArray content;  // no file when empty
        QString message;     // all of standard error
        bool dumped;         // a worksheet is printed
    };
    const Case cases[] = {
        {"missing.kvl",
         {},
         QStringLiteral("The selected file does not exist. Please select another name.\n"),
         false},
        {"truncated.kvl", truncated,
         QStringLiteral(
             "Error handler was activated when opening new file,\nerror number is 62 and error "
             "message is:\nInput past end of file\n"),
         true},
        {"range.kvl", outOfRange,
         QStringLiteral(
             "Error: Input value(s) outside the range of 0 and 1\nor\nvalues are missing.\n"),
         true},
        {"old.dat", "ICM FILE OF AN EARLIER VERSION\r\n 0.045 0.011\r\n",
         QStringLiteral("kalveno-sheet: ") + root +
             QStringLiteral("old.dat is not a worksheet data file of this version; File > Open "
                            "imports such a file after asking for its application\n"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = root + QString::fromLatin1(c.name);
        // missing.kvl has no content, so nothing is written and the tool gets a path that does not
        // exist; the other files go under root, leaving the fixtures untouched.
        if (!c.content.isEmpty()) writeBytes(file, c.content);
        QFile::remove(programFolder + QStringLiteral("output.res"));
        const Result r = check(file, true);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.err), c.message);
        EXPECT_EQ(!r.out.isEmpty(), c.dumped) << r.out.left(200).toStdString();
        // Truncated and range files print a worksheet although the status is 1; parseDump then
        // checks that the printed part parses.
        if (c.dumped) parseDump(r.out);
    }
}

// Under a file-size limit smaller than the run's report the tool is not ended by the system's
// signal: the failed write is reported as the program reports it, and the run's folder goes.
TEST_F(KalvenoSheetFile, AFileSizeLimitIsAFailedWriteThatTheToolReports) {
    // TMPDIR is pointed into root so the test can see whether the run's kalveno-* folder is left
    // behind.
    const QString temporary = root + QStringLiteral("tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcessEnvironment limited = test::withoutDisplay(env);
    limited.insert(QStringLiteral("TMPDIR"), temporary);
    QProcess p;
    p.setProcessEnvironment(limited);
    // The modifier runs in the child before exec, so only the tool gets the 1024-byte limit; going
    // past RLIMIT_FSIZE normally raises SIGXFSZ, which ends a process unless it is handled.
    p.setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"),
            {fixture(QStringLiteral("LIFTB")), QStringLiteral("--run"), QStringLiteral("--dump")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by signal " << p.exitCode();
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The path in the message is the run's folder under TMPDIR, named from "kalveno-run-", with
    // output.res in it.
    EXPECT_TRUE(err.startsWith(QStringLiteral("The report of this run could not be written to \"") +
                               temporary + QStringLiteral("/kalveno-run-")))
        << err.toStdString();
    EXPECT_TRUE(
        err.endsWith(QStringLiteral("/output.res\": File too large.\nThe document output "
                                    "shows no report.\n")))
        << err.toStdString();
    // No entry named kalveno-* may remain in TMPDIR.
    EXPECT_EQ(QDir(temporary).entryList({QStringLiteral("kalveno-*")},
                                        QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{});
}

// A $TMPDIR that names no folder: the run makes its folder under /tmp and runs as ever.
TEST_F(KalvenoSheetFile, RunsWhenTmpdirNamesNoFolder) {
    QProcessEnvironment nowhere = env;
    // A copy of the fixture's env whose TMPDIR is a path under root that does not exist.
    nowhere.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("missing"));
    const Result r = runTool(
        {fixture(QStringLiteral("LIFTB")), QStringLiteral("--run"), QStringLiteral("--dump")},
        nowhere);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_FALSE(parseDump(r.out).report.trimmed().isEmpty());
    // The tool must not make the folder TMPDIR names.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("missing")));
}

TEST_F(KalvenoSheetFile, LeavesTheRecentFileListAsItWas) {
    const QString list = programFolder + QStringLiteral("LastFourFiles.txt");
    const QString file = fixture(QStringLiteral("CEBCS"));
    // With no list beforehand, opening a file must not leave one behind.
    ASSERT_EQ(check(file, false).exitCode, 0);
    EXPECT_FALSE(QFile::exists(list));

    // The list holds an entry that differs from the opened fixture, so an opening that put the
    // fixture first would change these bytes.
    const QByteArray kept = "\"/home/user/a.kvl\"\r\n\"a.kvl\"\r\n";
    writeBytes(list, kept);
    ASSERT_EQ(check(file, false).exitCode, 0);
    EXPECT_EQ(fileBytes(list), kept);
}

// A list of recent files that cannot be written (its name taken by a folder) is said as the
// step the tool took, opening the file as File > Open does, not as the program's update of the
// list, which the tool never makes its own.
TEST_F(KalvenoSheetFile, AListThatCannotBeWrittenIsSaidAsTheOpeningTheToolDid) {
    // A folder takes the list's name, so the list can be neither read as a file nor written.
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("LastFourFiles.txt")));
    const QString file = fixture(QStringLiteral("CEBCS"));
    const Result r = check(file, false);
    EXPECT_EQ(r.exitCode, 1);
    // Start-up's reading of the list says its own step, which the tool does take.
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Error handler was activated while opening list of most recently "
                             "used files,\nerror number is 75 and error message is:\nPath/File "
                             "access error (not a regular file)\nkalveno-sheet was opening ") +
                  QFileInfo(file).absoluteFilePath() +
                  QStringLiteral(" as File > Open does, which puts it first on the list of most "
                                 "recently used files (the tool then puts the list back as it "
                                 "was),\nError number is 75 and error message is:\nPath/File "
                                 "access error\n"));
    // The folder is still there after the tool puts the list back.
    EXPECT_TRUE(QFileInfo(programFolder + QStringLiteral("LastFourFiles.txt")).isDir());
}

}  // namespace
}  // namespace kalv::app
