// File Open of a file that a save which did not end may have cut: the whole copy of its old
// contents is named whenever it is newer than the file's last ended save, whether or not what is
// left still reads, and only for the file it was made of.
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <set>

#include "../common/child_process.h"
#include "common/file_dates.h"
#include "common/save/safe_save.h"
#include "files/data_file_writer.h"
#include "worksheet/open_files.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

using OpenCut = FilesTest;

// A LIFTB data file whose last line lists 21 values of q(x).
QStringList liftbDataFile() {
    QStringList values;
    for (int k = 1; k <= 21; ++k) values << QStringLiteral(".%1").arg(k, 2, 10, QLatin1Char('0'));
    return dataFileHeader("LIFTB") +
           QStringList{QStringLiteral("Title=              Life table"),
                       QStringLiteral("Type of data=       2"),
                       QStringLiteral("Gender Code=        2"),
                       QStringLiteral("Output open age grp=0"),
                       QStringLiteral("Data=               ") + values.join(u',')};
}

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A save of the file in place (a second hard link makes it so) that writes the first `bytes`
// of the contents and is then killed, as `user` (0: the test's own). The copy of the old
// contents it left, found beside the file.
QString killedSave(const QString& file, const QByteArray& contents, qsizetype bytes,
                   uid_t user = 0) {
    const std::filesystem::path folder = std::filesystem::path(local(file)).parent_path();
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        before.insert(entry.path().string());
    const int killed = kalv::test::runInChild([&] {
        if (user != 0 && !kalv::test::becomeNobody()) return 250;
        FileSave save(file);
        save.append(std::string_view(contents.constData(), std::size_t(bytes)));
        ::_exit(0);  // as a kill would: the save neither ends nor is undone
        return 1;
    });
    EXPECT_EQ(killed, 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (!before.contains(path) && path.find(".old") != std::string::npos)
            return QString::fromStdString(path);
    }
    ADD_FAILURE() << "the killed save left no copy";
    return {};
}

// A LIFTB file that a killed save left cut inside its last line, so that what is left still
// reads; the whole copy of it that the save left.
QString cutInsideTheLastLine(const QString& file) {
    FilesTest::writeLines(file, liftbDataFile());
    const QByteArray whole = readWholeFile(file);
    EXPECT_EQ(::link(local(file).c_str(), local(file + QStringLiteral(".link")).c_str()), 0);
    return killedSave(file, whole, whole.indexOf(".03,") + 4);
}

// The LIFTB worksheet saved over the file, a question answered as given; 0, or the error.
int saveOver(RecordedMessageBoxes& boxes, frmSS& ws, const QString& file, Answer answer) {
    boxes.shown.clear();
    boxes.answers = {answer};
    int result = 0;
    WriteWorksheetFile(ws, file, QStringLiteral("LIFTB"), result);
    return result;
}

const QString kNoteStart = QStringLiteral("A save of this file that began on ");

TEST_F(OpenCut, AFileCutInsideItsLastLineOpensAndItsCopyIsNamed) {
    const QString file = path(QStringLiteral("life.kvl"));
    writeLines(file, liftbDataFile());
    const QByteArray whole = readWholeFile(file);
    ASSERT_EQ(::link(local(file).c_str(), local(path(QStringLiteral("link.kvl"))).c_str()), 0);
    // Cut after the third value of the "Data=" line: what is left reads as a whole file.
    const qsizetype cut = whole.indexOf(".03,") + 4;
    ASSERT_GT(cut, whole.indexOf("Data="));
    const QDateTime before = QDateTime::currentDateTime();
    const QString copy = killedSave(file, whole, cut);
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_EQ(readWholeFile(copy), whole);

    ASSERT_NE(open(file), nullptr) << "what is left no longer reads";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, Icon::Exclamation);
    const QString note = boxes.prompts()[0];
    EXPECT_TRUE(note.startsWith(kNoteStart)) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("kept as \"%1\"").arg(copy))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("cp -- '%1' '%2'").arg(copy, file)));
    // When the save began, to the second.
    const auto began =
        QRegularExpression(QStringLiteral("began on (.+) at (\\d\\d:\\d\\d:\\d\\d)")).match(note);
    ASSERT_TRUE(began.hasMatch()) << note.toStdString();
    EXPECT_EQ(began.captured(1), DateLabel(before.date()));
    const QString time = began.captured(2);
    EXPECT_GE(time, before.time().toString(QStringLiteral("HH:mm:ss")));
    EXPECT_LE(time, after.time().toString(QStringLiteral("HH:mm:ss")));
}

// A colleague's save of the owner's file in a shared sticky folder is killed; the owner then
// saves the file whole, by replacing it or in place. The colleague's copy, which the owner may
// not remove, is named before that save and never after it, even when the file is cut again.
TEST_F(OpenCut, AColleaguesCopyIsNotNamedAfterTheOwnersLaterSave) {
    if (!kalv::test::runningAsRoot())
        GTEST_SKIP() << "only root can play the owner and a colleague";
    constexpr uid_t owner = 4321;
    ASSERT_EQ(::chmod(local(path(QString())).c_str(), 0711), 0);  // the others may pass
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        const QString folder = path(inPlace ? QStringLiteral("b/") : QStringLiteral("a/"));
        std::filesystem::create_directory(local(folder));
        ASSERT_EQ(::chmod(local(folder).c_str(), 01777), 0);
        const QString file = folder + QStringLiteral("s.kvl");
        writeLines(file, stableDataFile());
        const QByteArray whole = readWholeFile(file);
        ASSERT_EQ(::chown(local(file).c_str(), owner, kalv::test::kNobody), 0);
        ASSERT_EQ(::chmod(local(file).c_str(), 0660), 0);
        if (inPlace) {
            ASSERT_EQ(::link(local(file).c_str(), local(folder + QStringLiteral("l.kvl")).c_str()),
                      0);
        }
        const QString copy = killedSave(file, whole, 100, kalv::test::kNobody);
        ASSERT_FALSE(copy.isEmpty());

        boxes.shown.clear();
        open(file);
        ASSERT_EQ(boxes.prompts().size(), 1u);
        EXPECT_TRUE(boxes.prompts()[0].contains(copy)) << "the fixture shows no copy";

        const int saved = kalv::test::runInChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kalv::test::kNobody) != 0 ||
                ::setuid(owner) != 0)
                return 250;
            writeWholeFile(file, whole);
            return 0;
        });
        ASSERT_EQ(saved, 0);
        ASSERT_TRUE(std::filesystem::exists(local(copy))) << "the owner removed the colleague's";
        ASSERT_EQ(::truncate(local(file).c_str(), 100), 0);  // cut again, not by a save

        boxes.shown.clear();
        open(file);
        ASSERT_EQ(boxes.prompts().size(), 1u);
        EXPECT_FALSE(boxes.prompts()[0].contains(kNoteStart)) << boxes.prompts()[0].toStdString();
    }
}

// A cut file with its copy is renamed; a later file at the old name that does not read is not
// told to take back the earlier file's copy, which stays the renamed file's.
TEST_F(OpenCut, ACopyFollowsItsFileAndNotTheName) {
    const QString file = path(QStringLiteral("s.kvl"));
    const QString moved = path(QStringLiteral("moved.kvl"));
    writeLines(file, stableDataFile());
    const QByteArray whole = readWholeFile(file);
    ASSERT_EQ(::link(local(file).c_str(), local(path(QStringLiteral("l.kvl"))).c_str()), 0);
    const QString copy = killedSave(file, whole, 100);
    ASSERT_FALSE(copy.isEmpty());
    std::filesystem::rename(local(file), local(moved));
    writeLines(file, stableDataFile().mid(0, 7));  // another file, which ends too soon

    open(file);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("Error handler was activated")));
    EXPECT_FALSE(boxes.prompts()[0].contains(copy)) << boxes.prompts()[0].toStdString();

    boxes.shown.clear();
    open(moved);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("kept as \"%1\"").arg(copy)))
        << boxes.prompts()[0].toStdString();
}

// File Open names the copy a save of the user's own left; the advice is then followed with the
// worksheet of what was left still open. No save of that worksheet writes over the file or
// takes the copy unasked, and the file, once taken back, opens again as itself.
TEST_F(OpenCut, TheAdviceFollowedWithTheCutWorksheetOpenEndsWithTheFileTakenBack) {
    const QString file = path(QStringLiteral("life.kvl"));
    const QString copy = cutInsideTheLastLine(file);
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray whole = readWholeFile(copy);
    const QByteArray cut = readWholeFile(file);

    frmSS* left = open(file);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(copy));
    EXPECT_TRUE(IsUntitledName(left->lblInputString.Get())) << "the cut worksheet keeps the name";

    // Saving what was left over the file asks first, with No as the default so that a
    // reflexive Return keeps the only whole copy; refused, the copy and the file stay.
    EXPECT_NE(saveOver(boxes, *left, file, Answer::No), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes.shown[0].defaultButton, std::optional<Answer>(Answer::No));
    EXPECT_TRUE(boxes.prompts()[0].contains(copy)) << boxes.prompts()[0].toStdString();
    EXPECT_EQ(readWholeFile(copy), whole);
    EXPECT_EQ(readWholeFile(file), cut);

    // The advice: the copy's contents over the file, then the file opened again.
    std::filesystem::copy_file(local(copy), local(file),
                               std::filesystem::copy_options::overwrite_existing);
    boxes.shown.clear();
    frmSS* restored = open(file);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(boxes.prompts().empty()) << boxes.prompts()[0].toStdString();
    EXPECT_EQ(restored->lblInputString.Get(), file);
    EXPECT_EQ(readWholeFile(file), whole);

    // Taken back, the file is saved without a question, and the copy is no longer needed.
    EXPECT_EQ(saveOver(boxes, *restored, file, Answer::No), 0);
    EXPECT_TRUE(boxes.prompts().empty()) << boxes.prompts()[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(local(copy)));
}

// Asked, the user lets the copy go: the save goes on and takes it.
TEST_F(OpenCut, ASaveOverTheCutFileTakesTheCopyOnlyOnceTheUserLetsItGo) {
    const QString file = path(QStringLiteral("life.kvl"));
    const QString copy = cutInsideTheLastLine(file);
    ASSERT_FALSE(copy.isEmpty());
    frmSS* left = open(file);
    ASSERT_NE(left, nullptr);

    EXPECT_EQ(saveOver(boxes, *left, file, Answer::Yes), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(copy)) << boxes.prompts()[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(local(copy)));
}

}  // namespace
}  // namespace kalv::app::test
