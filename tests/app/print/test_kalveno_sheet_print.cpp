// kalveno-sheet --print-pdf: a data file opened (and run) as the program does, printed into a
// PDF file as Print Worksheet, Print Selected Pages and Print Selection print it, and the
// messages the program would show for a wrong page range.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <future>

#include "../applications/kalveno_sheet_support.h"
#include "pdf_output.h"
#include "pipe_reading.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

// The tool on a machine of its own, without a display.
class KalvenoSheetPrint : public test::KalvenoSheetMachine {
  protected:
    // The worksheet data file of an application that the tool's own tests keep.
    static QString sheet(const char* name) {
        return QStringLiteral(KALV_SOURCE_DIR "/tests/app/applications/data/sheets/") +
               QLatin1String(name) + QStringLiteral(".kvl");
    }
    QString pdf(const char* name) const { return root + QLatin1String(name); }

    // The tool's exit status and standard error.
    struct Outcome {
        int exitCode = -1;
        QString err;
    };
    Outcome tool(const QStringList& args) const {
        const test::Result r = test::runTool(args, env);
        return {r.exitCode, QString::fromUtf8(r.err)};
    }
};

TEST_F(KalvenoSheetPrint, PrintWorksheetOfARunLifeTable) {
    const auto r = tool({sheet("liftb"), "--run", "--print-pdf", pdf("liftb.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QString text = test::pdfText(pdf("liftb.pdf"));
    for (const QString& page : text.split(u'\f', Qt::SkipEmptyParts))
        EXPECT_TRUE(page.simplified().contains("Selected application is LIFTB (liftb.kvl)"));
    EXPECT_TRUE(text.contains("From file: "));
    EXPECT_TRUE(text.contains("liftb.kvl"));
    EXPECT_TRUE(text.contains("Date:"));
    EXPECT_TRUE(text.contains("Comments:"));
    EXPECT_TRUE(text.contains("LIFTB check"));
    // e(x) of ages 0 and 1 as the run wrote them, in the column format.
    EXPECT_TRUE(text.contains("71.452"));
    EXPECT_TRUE(text.contains("73.810"));
    // The run's summary stands in columns 14 and 15, outside the print area.
    EXPECT_FALSE(text.contains("q(0,5)="));
    EXPECT_EQ(test::pdfInfo(pdf("liftb.pdf"), QStringLiteral("Title")), "KALVENO 4.3 worksheet");
}

TEST_F(KalvenoSheetPrint, SelectedPagesAndTheirRangeChecks) {
    const auto whole = tool({sheet("projct"), "--print-pdf", pdf("all.pdf"), "--pages", "1-99"});
    EXPECT_EQ(whole.exitCode, 1);
    EXPECT_TRUE(whole.err.contains("Error:  Value of last page more than the total pages."))
        << whole.err.toStdString();
    EXPECT_TRUE(whole.err.contains("Please correct error before trying to print."));
    EXPECT_FALSE(QFile::exists(pdf("all.pdf")));

    const auto two = tool({sheet("projct"), "--print-pdf", pdf("two.pdf"), "--pages", "2-3"});
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    EXPECT_EQ(test::pdfPages(pdf("two.pdf")), 2);

    const auto reversed = tool({sheet("projct"), "--print-pdf", pdf("r.pdf"), "--pages", "3-2"});
    EXPECT_EQ(reversed.exitCode, 1);
    EXPECT_TRUE(reversed.err.contains("Error:  Value of first page greater than last page."));
}

TEST_F(KalvenoSheetPrint, ASelectionEitherWayAndShadingStripped) {
    ASSERT_EQ(
        tool({sheet("liftb"), "--print-pdf", pdf("a.pdf"), "--selection", "1,0,12,5"}).exitCode, 0);
    ASSERT_EQ(tool({sheet("liftb"), "--print-pdf", pdf("b.pdf"), "--selection", "12,5,1,0",
                    "--no-shading"})
                  .exitCode,
              0);
    const QString a = test::pdfText(pdf("a.pdf")), b = test::pdfText(pdf("b.pdf"));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.contains("LIFTB check"));
    const QRgb shaded = qRgb(230, 230, 200);
    EXPECT_TRUE(test::hasPixel(test::pdfPageImage(pdf("a.pdf"), 1, pdf("a")), shaded));
    EXPECT_FALSE(test::hasPixel(test::pdfPageImage(pdf("b.pdf"), 1, pdf("b")), shaded));
}

// The paper as the printer dialog would choose it: A4 until another size or landscape is asked,
// a size given in millimetres, turned by landscape.
TEST_F(KalvenoSheetPrint, PaperSizeAndOrientation) {
    constexpr double kPointsPerMm = 72 / 25.4;
    const struct {
        QStringList options;
        double widthMm, heightMm;
    } cases[] = {
        {{}, 210, 297},
        {{"--landscape"}, 297, 210},
        {{"--paper", "100x297"}, 100, 297},
        {{"--paper", "100x297", "--landscape"}, 297, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const auto r = tool(QStringList{sheet("liftb"), "--print-pdf", pdf("p.pdf")} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList size =
            test::pdfInfo(pdf("p.pdf"), QStringLiteral("Page size")).split(u' ');
        ASSERT_GE(size.size(), 3);
        EXPECT_NEAR(size[0].toDouble(), c.widthMm * kPointsPerMm, 1);
        EXPECT_NEAR(size[2].toDouble(), c.heightMm * kPointsPerMm, 1);
    }
}

TEST_F(KalvenoSheetPrint, RefusesWhatItCannotPrint) {
    const QStringList cases[] = {
        {sheet("liftb"), "--print-pdf"},
        {"--print-pdf", pdf("x.pdf")},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--dump"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--pages", "2"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--pages", "1-2", "--selection", "1,1,2,2"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--selection", "1,1,2"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--selection", "1,1,50,2"},
        {sheet("liftb"), "--pages", "1-2"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--paper", "100"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--paper", "0x297"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--paper", "210x0"},
        {sheet("liftb"), "--print-pdf", pdf("x.pdf"), "--paper"},
    };
    for (const QStringList& args : cases) {
        const auto r = tool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(pdf("x.pdf"))) << args.join(' ').toStdString();
    }
}

// A PDF file that cannot be made (its folder missing, or a folder of that name) is named with
// the system's reason, not as a printer error; a report prints the same way.
TEST_F(KalvenoSheetPrint, AFileThatCannotBeMadeIsNamedWithTheReason) {
    QDir(root).mkdir(QStringLiteral("taken.pdf"));
    const struct {
        QStringList args;
        QString file;
        const char* reason;
    } cases[] = {
        {{sheet("liftb"), "--print-pdf", pdf("sub/ws.pdf")},
         pdf("sub/ws.pdf"),
         "No such file or directory"},
        {{sheet("liftb"), "--print-pdf", pdf("taken.pdf")}, pdf("taken.pdf"), "Is a directory"},
        {{sheet("liftb"), "--run", "--print-report-pdf", pdf("sub/report.pdf")},
         pdf("sub/report.pdf"),
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto r = tool(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, QStringLiteral("kalveno-sheet: cannot write %1: %2\n")
                             .arg(c.file, QLatin1String(c.reason)));
    }
}

// What stood at the PDF's path before is never harmed by a request: a link is written through
// to its target, whose mode stays; an earlier PDF stays when the request is refused; a pipe is
// not replaced by a file.
TEST_F(KalvenoSheetPrint, WhatStoodAtThePathIsKept) {
    const QByteArray earlier = "%PDF an earlier printout\n";
    const auto earlierFile = [&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    };
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    earlierFile(pdf("target.pdf"));
    ASSERT_TRUE(QFile::link(pdf("target.pdf"), pdf("link.pdf")));
    const auto linked = tool({sheet("liftb"), "--print-pdf", pdf("link.pdf")});
    EXPECT_EQ(linked.exitCode, 0) << linked.err.toStdString();
    EXPECT_TRUE(QFileInfo(pdf("link.pdf")).isSymLink());
    EXPECT_TRUE(contents(pdf("target.pdf")).startsWith("%PDF-"));
    EXPECT_EQ(mode(pdf("target.pdf")), 0640u);

    earlierFile(pdf("refused.pdf"));
    const auto refused =
        tool({sheet("projct"), "--print-pdf", pdf("refused.pdf"), "--pages", "1-99"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(contents(pdf("refused.pdf")), earlier);

    const QByteArray fifo = QFile::encodeName(pdf("fifo.pdf"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const auto piped = tool({sheet("liftb"), "--print-pdf", pdf("fifo.pdf")});
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err, QStringLiteral("kalveno-sheet: cannot write %1: Not a regular file\n")
                             .arg(pdf("fifo.pdf")));
    struct stat st {};
    EXPECT_TRUE(::lstat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// Printing again to the same path replaces the first PDF: both prints succeed and the file then
// holds the second printout, whole, with nothing left beside it.
TEST_F(KalvenoSheetPrint, PrintingTwiceToOnePathReplacesTheFirstPdf) {
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("out")));
    const QString same = pdf("out/same.pdf");
    const auto first = tool({sheet("liftb"), "--print-pdf", same});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_TRUE(test::pdfText(same).contains("LIFTB"));
    const auto second = tool({sheet("projct"), "--print-pdf", same});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
    const QString text = test::pdfText(same);
    EXPECT_TRUE(text.simplified().contains("Selected application is PROJCT (projct.kvl)"));
    EXPECT_FALSE(text.contains("LIFTB"));
    EXPECT_GT(test::pdfPages(same), 0);
    EXPECT_EQ(QDir(pdf("out")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"same.pdf"});
}

// The same worksheet printed twice to one path: the second printout is as long as the first and
// holds the same bytes but for its date, so only a look at the file itself, not at its size,
// tells that it was written again; both prints succeed and say nothing else.
TEST_F(KalvenoSheetPrint, ReprintingTheSameWorksheetToOnePathSucceedsBothTimes) {
    const QString same = pdf("again.pdf");
    const auto contents = [&] {
        QFile file(same);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The creation date, to the second, is the one thing two printouts may tell apart.
    const auto withoutDate = [](QByteArray bytes) {
        const qsizetype at = bytes.indexOf("/CreationDate (D:");
        if (at >= 0) bytes.remove(at, bytes.indexOf(')', at) - at);
        return bytes;
    };
    QByteArray first;
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        const auto r = tool({sheet("liftb"), "--run", "--print-pdf", same});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(test::pdfText(same).contains("71.452"));
        if (print == 1) {
            first = contents();
        } else {
            EXPECT_EQ(contents().size(), first.size());
            EXPECT_EQ(withoutDate(contents()), withoutDate(first));
        }
    }
    EXPECT_EQ(QDir(root).entryList({QStringLiteral("again*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("again.pdf")});
}

// A PDF that cannot be written whole (here at a file-size limit, as on a full drive) is exit
// status 1 with the file and the reason, and the earlier PDF at that name stays whole.
TEST_F(KalvenoSheetPrint, APdfCutShortIsAnErrorAndTheEarlierOneStays) {
    const QByteArray earlier = "%PDF an earlier printout\n";
    for (const char* request : {"--print-pdf", "--print-report-pdf"}) {
        SCOPED_TRACE(request);
        const QString out = pdf("limited.pdf");
        {
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        QProcess p;
        p.setProcessEnvironment(test::withoutDisplay(env));
        p.setChildProcessModifier([] {
            const rlimit limit{8192, 8192};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"),
                {sheet("liftb"), QStringLiteral("--run"), QString::fromUtf8(request), out});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("\"%1\": File too large").arg(out)))
            << err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        EXPECT_EQ(QDir(root).entryList({QStringLiteral("limited*")}, QDir::Files),
                  QStringList{QStringLiteral("limited.pdf")});
    }
}

// A PDF whose name stands for a descriptor the tool was started with goes into that
// descriptor, as a shell's redirection does: after what a file opened for appending held, or
// into a pipe, whole, with exit status 0 and nothing said; it is the printout a file would get.
TEST_F(KalvenoSheetPrint, APdfNamedForADescriptorGoesIntoIt) {
    const QByteArray earlier = "earlier lines of the log\n";
    enum class Into { AppendedFile, Pipe, StandardOutput };
    const struct {
        const char* name;
        Into into;
        int number;  // the descriptor's number in the tool
    } cases[] = {
        {"/dev/fd/3", Into::AppendedFile, 3},
        {"/proc/self/fd/3", Into::AppendedFile, 3},
        {"/dev/fd/4", Into::Pipe, 4},
        {"/dev/stdout", Into::StandardOutput, 1},
    };
    for (const char* request : {"--print-pdf", "--print-report-pdf"}) {
        const QStringList asFile = {sheet("liftb"), "--run", request, pdf("file.pdf")};
        ASSERT_EQ(tool(asFile).exitCode, 0);
        const QString printed = test::pdfText(pdf("file.pdf"));
        ASSERT_FALSE(printed.isEmpty());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(request) + " " + c.name);
            const QString log = pdf("log.txt");
            QFile::remove(log);
            {
                QFile file(log);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(earlier);
            }
            const int appending =
                ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            int pipeEnds[2] = {-1, -1};
            ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
            const int given = c.into == Into::AppendedFile ? appending : pipeEnds[1];
            const int number = c.number;
            QProcess p;
            p.setProcessEnvironment(test::withoutDisplay(env));
            if (c.into != Into::StandardOutput)
                p.setChildProcessModifier([given, number] {
                    if (given == number) {
                        ::fcntl(number, F_SETFD, 0);
                    } else {
                        ::dup2(given, number);
                    }
                });
            p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"),
                    {sheet("liftb"), QStringLiteral("--run"), QString::fromUtf8(request),
                     QString::fromUtf8(c.name)});
            ASSERT_TRUE(p.waitForStarted());
            ::close(pipeEnds[1]);
            ::close(appending);
            std::future<std::string> piped =
                std::async(std::launch::async, kalv::test::readWhileWritten, pipeEnds[0], 90);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QByteArray intoPipe = QByteArray::fromStdString(piped.get());
            ::close(pipeEnds[0]);

            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
            QFile file(log);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray written = file.readAll();
            if (c.into == Into::AppendedFile) {
                ASSERT_TRUE(written.startsWith(earlier));
                written = written.mid(earlier.size());
            } else {
                EXPECT_EQ(written, earlier);
                written = c.into == Into::Pipe ? intoPipe : p.readAllStandardOutput();
            }
            EXPECT_TRUE(written.startsWith("%PDF-"));
            QFile out(pdf("descriptor.pdf"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(written);
            out.close();
            EXPECT_EQ(test::pdfText(pdf("descriptor.pdf")), printed);
        }
    }
}

}  // namespace
}  // namespace kalv::app
