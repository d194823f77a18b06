// The settings files' fields, whole-file reading and writing, and the run-time errors that file
// operations raise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/run_error.h"
#include "common/text_file.h"
#include "error_of.h"
#include "kalv/platform/path_walk.h"
#include "other_user.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::errorOf;

namespace {

// Builds a QString from UTF-8, so the texts below can hold letters such as é.
QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// An unquoted field ends at a comma or at any line end (CR, LF or CR LF), with leading blanks
// dropped. A quoted field keeps commas and line ends, reads a doubled quote as one quote, and
// drops anything after its closing quote up to the line end.
TEST(FieldReader, ReadsTextFieldsOneAfterAnother) {
    const struct {
        const char* bytes;
        std::vector<const char*> fields;
    } cases[] = {
        {"/a/b/\r\n/c/\r\n", {"/a/b/", "/c/"}},
        {"/home/x,y/\r\n", {"/home/x", "y/"}},  // unquoted: a comma ends the field
        {"\"/home/x,y/\"\r\nnext\r\n", {"/home/x,y/", "next"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},  // every line end
        {"   lead\r\n", {"lead"}},
        {"\"he said \"\"hi\"\"\"\r\n", {"he said \"hi\""}},
        {"\"two\r\nlines\"\r\nafter\r\n", {"two\r\nlines", "after"}},
        {"\"quoted\" junk\r\nx\r\n", {"quoted", "x"}},
        {"\r\n\r\n", {"", ""}},
        {"no line end", {"no line end"}},
    };
    for (const auto& c : cases) {
        FieldReader r{QByteArray(c.bytes)};
        for (const char* f : c.fields) EXPECT_EQ(r.readText(), q(f)) << c.bytes;
        // One read past the last field raises InputPastEndOfFile instead of giving an empty text.
        EXPECT_EQ(errorOf([&] { r.readText(); }), err::InputPastEndOfFile) << c.bytes;
    }
}

// readNumber gives nullopt for a field that is not a whole number ("abc", "12x", an empty line).
// Commas and blanks both end a number, so "1,2" gives 1 then 2 and " 3 4" gives 3 then 4. A quoted
// "7" still reads as 7.
TEST(FieldReader, NumbersEndAtBlanksAndTextIsNoNumber) {
    FieldReader r{QByteArray(" 100 \r\n-5 \r\nabc\r\n12x\r\n1,2\r\n 3 4\r\n\r\n\"7\"\r\n")};
    const std::vector<std::optional<double>> expected = {
        100, -5, std::nullopt, std::nullopt, 1, 2, 3, 4, std::nullopt, 7};
    for (const auto& e : expected) EXPECT_EQ(r.readNumber(), e);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(errorOf([&] { r.readNumber(); }), err::InputPastEndOfFile);
    // Reading from an empty buffer raises at the first read.
    EXPECT_EQ(errorOf([] { FieldReader(QByteArray()).readNumber(); }), err::InputPastEndOfFile);
}

// quotedField adds quotes only when a comma, a blank at either end, a quote or a line end would
// otherwise change the text read back. A quote inside becomes two quotes.
TEST(FieldReader, QuotesOnlyTheTextsThatWouldNotReadBackWhole) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"/plain/path/", "/plain/path/"},
        {"", ""},
        {"/a,b/", "\"/a,b/\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"a\"b", "\"a\"\"b\""},
        {"x\ny", "\"x\ny\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quotedField(q(c.text)), q(c.field)) << c.text;
}

// Whatever text goes through LineWriter comes back the same from FieldReader, including the empty
// text and a text beginning with a quote. The two numbers after the texts show the reader stays in
// step.
TEST(FieldReader, AnyPathSurvivesTheRoundTrip) {
    const QStringList paths = {
        q("/home/ana/data/"),
        q("/home/ana/a,b,c/file.kvl"),
        q("/tmp/\"quoted\"/"),
        q(" /leading blank"),
        q("/trailing blank "),
        q("/new\nline/"),
        q("/caf\u00e9/d\u00e9j\u00e0.kvl"),
        q(""),
        q("\"/starts with quote"),
    };
    LineWriter w;
    for (const QString& p : paths) w.text(p);
    w.number(100);
    w.number(-7);
    FieldReader r{w.bytes()};
    for (const QString& p : paths) EXPECT_EQ(r.readText(), p);
    EXPECT_EQ(r.readNumber(), 100);
    EXPECT_EQ(r.readNumber(), -7);
    EXPECT_TRUE(r.atEnd());
}

// Each number is written like Str, with a blank in place of a plus sign, followed by a trailing
// blank and CR LF. é becomes the single Windows-1252 byte 0xE9, not two UTF-8 bytes.
TEST(FieldReader, LinesAreWindows1252WithCrLf) {
    LineWriter w;
    w.number(100);
    w.number(-5);
    w.number(13166310);
    w.text(q("caf\u00e9"));
    EXPECT_EQ(w.bytes(), QByteArray(" 100 \r\n-5 \r\n 13166310 \r\ncaf\xe9\r\n"));
}

// A missing file raises FileNotFound, a missing folder on the way PathNotFound, and reading a
// folder PathFileAccess. Writing into a missing folder raises PathNotFound too.
TEST(TextFile, MissingFilesAndFoldersRaiseTheirErrors) {
    kalv::test::TempDir dir;
    const QString base = QString::fromStdString(dir.path().string());
    EXPECT_EQ(errorOf([&] { readWholeFile(base + q("/none.txt")); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { readWholeFile(base + q("/nofolder/none.txt")); }), err::PathNotFound);
    EXPECT_EQ(errorOf([&] { readWholeFile(base); }), err::PathFileAccess);
    EXPECT_EQ(errorOf([&] { checkReadable(base + q("/none")); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { writeWholeFile(base + q("/nofolder/x.txt"), "x"); }),
              err::PathNotFound);
}

// The second write replaces the first completely, and the folder holds just one file afterwards.
TEST(TextFile, WritingReplacesTheFileAndLeavesNoTemporaryFile) {
    kalv::test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("settings.txt"));
    writeWholeFile(path, "first\r\n");
    writeWholeFile(path, "second\r\n");
    EXPECT_EQ(readWholeFile(path), QByteArray("second\r\n"));
    EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files).size(), 1);
}

// Every reader gives the file's bytes exactly, whatever its length against the reads' chunk of
// 64 KB and the length the file claims: a file of the kernel's says 0 and has more.
TEST(TextFile, ReadersGiveEveryByteOfFilesOfAnyLength) {
    kalv::test::TempDir dir;
    const std::string base = dir.path().string();
    std::vector<std::string> paths;
    // The lengths sit on both sides of 64 KB and its multiples. The fill repeats every 23 bytes,
    // which does not divide 65536, so a chunk read twice or skipped changes the bytes.
    for (const std::size_t length : {0, 1, 65535, 65536, 65537, 3 * 65536 + 5}) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = char('a' + i % 23);
        paths.push_back(base + "/" + std::to_string(length) + ".txt");
        kalv::test::writeFile(paths.back(), bytes);
    }
    paths.push_back("/proc/self/cmdline");
    for (const std::string& file : paths) {
        SCOPED_TRACE(file);
        std::ifstream in(file, std::ios::binary);
        // istreambuf_iterator reads to the end of the stream, whatever size the file reports,
        // which gives an independent expected value.
        const std::string expected{std::istreambuf_iterator<char>(in), {}};
        const QByteArray want = QByteArray::fromStdString(expected);
        const QString path = QString::fromStdString(file);
        EXPECT_EQ(readWholeFile(path), want);
        EXPECT_EQ(readOwnWholeFile(path, kLargestTextFile), want);
        EXPECT_EQ(readOwnFileUnlessRefused(path).bytes, want);
    }
    // The second-to-last path is the longest test file; the last is /proc/self/cmdline.
    const std::string longest = paths[paths.size() - 2];
    // A limit equal to the length is accepted, and one byte less raises PathFileAccess.
    EXPECT_EQ(readWholeFile(QString::fromStdString(longest), 3 * 65536 + 5).size(), 3 * 65536 + 5);
    EXPECT_EQ(errorOf([&] { readWholeFile(QString::fromStdString(longest), 3 * 65536 + 4); }),
              err::PathFileAccess);
    // Longer than the limit, though it says it is empty.
    EXPECT_EQ(errorOf([&] { readWholeFile(q("/proc/self/cmdline"), 10); }), err::PathFileAccess);
}

TEST(TextFile, ReadersOpenOnlyRegularFilesNoLongerThanTheirKind) {
    kalv::test::TempDir dir;
    const std::string base = dir.path().string();
    const qint64 limit = 4096;
    // fits.txt is exactly at the limit and long.txt one byte over, so the test shows the limit is
    // inclusive.
    kalv::test::writeFile(base + "/fits.txt", std::string(std::size_t(limit), 'x'));
    kalv::test::writeFile(base + "/long.txt", std::string(std::size_t(limit) + 1, 'x'));
    ASSERT_EQ(::mkfifo((base + "/fifo").c_str(), 0644), 0);
    // Each read runs in a child, which a reader that waits or reads on without end would not
    // leave.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {base + "/fits.txt", 0},
        {base + "/long.txt", 75},
        {base + "/fifo", 75},
        {base, 75},
        {"/dev/zero", 75},
        // A regular file whose read fails: the first byte of the process's memory, which nothing
        // maps.
        {"/proc/self/mem", 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromStdString(c.path);
        // The child returns 0 only when the read gave exactly the limit's 4096 bytes. When the
        // read raises, the test expects that error's number instead.
        EXPECT_EQ(
            kalv::test::runInChild([&] { return int(readWholeFile(path, limit).size() != limit); }),
            c.error);
        // LineFile reads line after line until readLine gives nothing. It must refuse the same
        // paths with the same numbers as readWholeFile.
        EXPECT_EQ(kalv::test::runInChild([&] {
                      LineFile file(path, limit);
                      while (file.readLine()) {
                      }
                      return 0;
                  }),
                  c.error);
    }
    // The message tells why.
    try {
        readWholeFile(QString::fromStdString(base + "/long.txt"), limit);
        ADD_FAILURE() << "a file longer than the limit was read";
    } catch (const RunError& e) {
        EXPECT_EQ(e.description(), q("Path/File access error (the file is longer than any file of "
                                     "its kind: over 4 KB)"));
    }
    try {
        readWholeFile(QString::fromStdString(base));
        ADD_FAILURE() << "a folder was read";
    } catch (const RunError& e) {
        EXPECT_EQ(e.description(), q("Path/File access error (not a regular file)"));
    }
}

// A file the program reads by itself is read through no link another user made, as the last
// name or as a folder on the way: the program could write what it read again where that user
// reads it (a settings file of a shared program folder). The user's own link is followed. A data
// file the user chose to read line by line is read through either link: the user named it.
TEST(TextFile, ReadersFollowNoLinkAnotherUserMade) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    kalv::test::TempDir dir;
    const std::string base = dir.path().string();
    const std::string shared = base + "/shared", secret = base + "/private";
    ::chmod(base.c_str(), 0755);
    ASSERT_EQ(::mkdir(shared.c_str(), 0775), 0);
    ::chown(shared.c_str(), 0, kalv::test::kNobody);
    ::chmod(shared.c_str(), 02775);
    // private is 0700, so only root can read the list; nobody could reach it only through root's
    // reading.
    ASSERT_EQ(::mkdir(secret.c_str(), 0700), 0);
    kalv::test::writeFile(secret + "/list.txt", "root's list");
    ASSERT_EQ(kalv::test::asNobody([&] {
                  // symlink returns 0 or -1, so the OR of the two results is 0 only when both
                  // links were made.
                  return ::symlink((secret + "/list.txt").c_str(), (shared + "/list.txt").c_str()) |
                         ::symlink(secret.c_str(), (shared + "/folder").c_str());
              }),
              0);
    // Both cases are refused: nobody's link as the last name, and nobody's link as a folder on the
    // way. The message names the user and where the link sits.
    const struct {
        std::string path;
        const char* said;
    } refused[] = {
        {shared + "/list.txt", "\" is a symbolic link that user \"nobody\" made, and no other"},
        {shared + "/folder/list.txt",
         "\" is a symbolic link that user \"nobody\" made, a folder on the way to the file, and "
         "no other"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromStdString(c.path);
        try {
            readWholeFile(path);
            ADD_FAILURE() << "read through nobody's link";
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), err::PathFileAccess);
            EXPECT_TRUE(e.description().contains(q(c.said))) << e.description().toStdString();
        }
        // LineFile follows the same links, since the user named the file to read.
        LineFile chosen(path, kLargestTextFile);
        EXPECT_EQ(chosen.readLine(), std::optional<QByteArray>("root's list"));
    }
    // A link root made itself is followed by readWholeFile.
    ASSERT_EQ(::symlink((secret + "/list.txt").c_str(), (base + "/own.txt").c_str()), 0);
    EXPECT_EQ(readWholeFile(QString::fromStdString(base + "/own.txt")), QByteArray("root's list"));
}

TEST(LineFile, LinesEndAtEveryLineEndAlsoAcrossItsReads) {
    // 65535 characters put the line end at the end of the first read of 64 KB.
    const std::string longLine(65535, 'a');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF across reads", longLine + "\r\nb\rc\n\nd", {longLine, "b", "c", "", "d"}},
        {"bare CR across reads", longLine + "\rx", {longLine, "x"}},
        {"empty file", "", {}},
        {"one empty line", "\r\n", {""}},
        {"no line end", "one", {"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kalv::test::TempDir dir;
        const std::string path = dir.file("lines.txt");
        kalv::test::writeFile(path, c.bytes);
        // The limit of 1 << 20 bytes is above every case's length.
        LineFile file(QString::fromStdString(path), 1 << 20);
        std::vector<std::string> lines;
        while (const auto line = file.readLine()) lines.push_back(line->toStdString());
        EXPECT_EQ(lines, c.lines);
    }
}

// Every writer's message gives a failed call's reason in words, the two numbers the walk
// gives of its own among them, never as "Unknown error 4096".
TEST(RunErrors, SystemReasonsAreWordsForTheWalksOwnNumbersToo) {
    // SystemReason gives words for the walk's own numbers kEntriesChangedMeanwhile and
    // kNotARegularFile, which are not errno values. For ENOENT it gives the system's usual text.
    const struct {
        int error;
        const char* said;
    } cases[] = {
        {kalv::paths::kEntriesChangedMeanwhile,
         "another user changed the folder's entries while it was written; try again"},
        {kalv::paths::kNotARegularFile, "what has that name is not a regular file"},
        {ENOENT, "No such file or directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemReason(c.error), q(c.said)) << c.error;
}

TEST(RunErrors, NumbersDescriptionsAndErrnoMapping) {
    // A RunError built from a number alone takes that number's standard text. An unknown number
    // gets the generic text, and a text given with the number replaces the standard one.
    EXPECT_EQ(RunError(53).description(), q("File not found"));
    EXPECT_EQ(RunError(13).description(), q("Type mismatch"));
    EXPECT_EQ(RunError(6).description(), q("Overflow"));
    EXPECT_EQ(RunError(62).description(), q("Input past end of file"));
    EXPECT_EQ(RunError(76).description(), q("Path not found"));
    EXPECT_EQ(RunError(91).description(), q("Object variable or With block variable not set"));
    EXPECT_EQ(RunError(12345).description(), q("Application-defined or object-defined error"));
    EXPECT_EQ(RunError(5, q("own text")).description(), q("own text"));

    // errorNumberForErrno turns ENOENT into 53, or into 76 when a folder on the way is missing.
    // ENOTDIR gives 76, and a refused or read-only access gives 75.
    const struct {
        int errnoValue;
        bool folderMissing;
        int number;
    } map[] = {{ENOENT, false, 53}, {ENOENT, true, 76}, {ENOTDIR, false, 76},
               {EACCES, false, 75}, {EROFS, false, 75}, {EPERM, false, 75}};
    for (const auto& m : map)
        EXPECT_EQ(errorNumberForErrno(m.errnoValue, m.folderMissing), m.number) << m.errnoValue;

    // trapMessage puts the heading on its own line, then the error number and message. The third
    // argument set to true starts the second line with "Error" instead of "error".
    EXPECT_EQ(trapMessage(q("Error handler was activated when clicking toolbar,"), RunError(53)),
              q("Error handler was activated when clicking toolbar,\nerror number is 53 and error "
                "message is:\nFile not found"));
    EXPECT_EQ(trapMessage(q("Opening,"), RunError(75), true),
              q("Opening,\nError number is 75 and error message is:\nPath/File access error"));
}
