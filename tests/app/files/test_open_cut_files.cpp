// File Open of a file that a save which did not end may have cut: where the file does not hold a
// whole data file, the whole copy of its old contents is named as the one to take back whenever
// it is newer than the file's last ended save, and only for the file it was made of; where the
// file holds a whole one, it opens as itself and the copy is named as an earlier version. A
// copy of the user's own is named to the user until the user lets it go.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "../common/child_process.h"
#include "../common/save/copy_people.h"
#include "../common/save/mounted_file_system.h"
#include "../common/save/save_fixtures.h"
#include "applications/liftb_layout.h"
#include "common/file_dates.h"
#include "common/save/helper_files.h"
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

// The same file, a later version: another title.
QStringList laterLiftbDataFile() {
    QStringList lines = liftbDataFile();
    lines[5] = QStringLiteral("Title=              Later life table");
    return lines;
}

QByteArray bytesOf(const QStringList& lines) {
    return toFileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// What File Open showed of a file: whether a worksheet opened under the file's own name, and
// the messages.
struct Opened {
    bool asItself = false;
    std::vector<QString> messages;
};

Opened openedBy(FilesTest& test, const QString& file) {
    test.boxes.shown.clear();
    const frmSS* ws = test.open(file);
    return {ws && ws->lblInputString.Get() == file, test.boxes.prompts()};
}

// The same as a user, in a child process.
Opened openedAs(FilesTest& test, const kalv::test::Identity& who, const QString& file) {
    const std::string answer = kalv::test::answerInChild([&] {
        if (!kalv::test::become(who)) return std::string("!");
        const Opened opened = openedBy(test, file);
        std::string text = opened.asItself ? "1" : "0";
        for (const QString& m : opened.messages) text += '\0' + m.toStdString();
        return text;
    });
    Opened opened;
    if (answer.empty() || (answer[0] != '0' && answer[0] != '1')) {
        opened.messages.push_back(QString::fromStdString("no answer: " + answer));
        return opened;
    }
    opened.asItself = answer[0] == '1';
    std::size_t at = 1;
    while (at < answer.size()) {
        const std::size_t end = std::min(answer.find('\0', at + 1), answer.size());
        opened.messages.push_back(QString::fromStdString(answer.substr(at + 1, end - at - 1)));
        at = end;
    }
    return opened;
}

// What is wrong with what File Open showed, where it should (`advised`) or should not tell the
// user to take the copy back; named as an earlier version where not. Empty when all holds.
std::string wrongIn(const Opened& opened, const QString& copy, bool advised) {
    std::string wrong;
    bool advice = false, earlier = false;
    for (const QString& m : opened.messages) {
        if (!m.contains(copy)) continue;
        advice = advice || m.contains(QStringLiteral("To take it back"));
        earlier = earlier || m.contains(QStringLiteral("earlier version"));
    }
    if (advice != advised) wrong += advised ? "the copy is not advised\n" : "the copy is advised\n";
    if (!advised && !earlier) wrong += "the copy is not named as an earlier version\n";
    if (opened.asItself == advised)
        wrong += advised ? "the file opens as itself\n" : "the file does not open as itself\n";
    if (!wrong.empty())
        for (const QString& m : opened.messages) wrong += "  shown: " + m.toStdString() + "\n";
    return wrong;
}

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The killed save's copy: the name that is new in the folder beside the file.
std::string newCopyIn(const std::string& folder, const std::set<std::string>& before) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!before.contains(entry.path().string()) &&
            entry.path().string().find(".old") != std::string::npos)
            return entry.path().string();
    return {};
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

const kalv::test::Identity kNobodyItself{kalv::test::kNobody, kalv::test::kNobody, {}};

// A save of the file in place (a second hard link, or the file being another user's, makes it
// so) that writes the first `bytes` of the contents and is then killed, as `who` (nullptr: the
// test's own user): 0 once killed so.
int killSaveAfter(const QString& file, const QByteArray& contents, qsizetype bytes,
                  const kalv::test::Identity* who) {
    return kalv::test::runInChild([&] {
        if (who && !kalv::test::become(*who)) return 250;
        FileSave save(file);
        save.append(std::string_view(contents.constData(), std::size_t(bytes)));
        ::_exit(0);  // as a kill would: the save neither ends nor is undone
        return 1;
    });
}

// The same; the copy of the old contents it left, found beside the file.
QString killedSave(const QString& file, const QByteArray& contents, qsizetype bytes,
                   const kalv::test::Identity* who = nullptr) {
    const std::string folder = std::filesystem::path(local(file)).parent_path().string();
    const std::set<std::string> before = namesIn(folder);
    EXPECT_EQ(killSaveAfter(file, contents, bytes, who), 0);
    const std::string copy = newCopyIn(folder, before);
    if (copy.empty()) ADD_FAILURE() << "the killed save left no copy";
    return QString::fromStdString(copy);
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
    KALV_REQUIRE_ROOT("only root can play the owner and a colleague");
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
        const QString copy = killedSave(file, whole, 100, &kNobodyItself);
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
    ASSERT_EQ(boxes.shown.size(), 2u);  // the question, then that nothing was saved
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

// A save in place killed right after each of its durable steps: File Open tells the user to take
// the copy back only where the file does not hold a whole data file; a file that holds the
// whole new version (the save killed after its last write, before it recorded its end) opens as
// itself, and the copy is named as an earlier version.
DurableStep killAt;
void killAtStep(DurableStep step) {
    if (step == killAt) ::_exit(0);
}

// A save of the file (in place where it has a second hard link) killed right after the step;
// the copy it left beside the file, or empty.
QString killedAfter(DurableStep step, const QString& file, const QByteArray& contents) {
    const std::string folder = std::filesystem::path(local(file)).parent_path().string();
    const std::set<std::string> before = namesIn(folder);
    killAt = step;
    EXPECT_EQ(kalv::test::runInChild([&] {
                  watchDurableSteps(killAtStep);
                  writeWholeFile(file, contents);
                  return 1;
              }),
              0)
        << "the save was not killed";
    return QString::fromStdString(newCopyIn(folder, before));
}

TEST_F(OpenCut, ASaveKilledAfterEachDurableStepLeavesAFileThatOpensAsWhatItHolds) {
    enum class Holds { Old, Nothing, New };
    enum class Copy { None, Advised, EarlierVersion };
    using S = DurableStep;
    const struct {
        DurableStep step;
        Holds holds;
        Copy copy;
    } cases[] = {
        {S::CopySynced, Holds::Old, Copy::None},  // the copy has no name yet
        {S::CopyNamed, Holds::Old, Copy::None},   // the file holds the copy's contents
        {S::FileCut, Holds::Nothing, Copy::Advised},
        {S::FileSynced, Holds::New, Copy::EarlierVersion},
        {S::CopyRemoved, Holds::New, Copy::None},
    };
    const QByteArray old = bytesOf(liftbDataFile()), later = bytesOf(laterLiftbDataFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        const QString file = path(QStringLiteral("life%1.kvl").arg(int(c.step)));
        kalv::test::writeFile(local(file), old.toStdString());
        ASSERT_EQ(::link(local(file).c_str(), local(file + QStringLiteral(".link")).c_str()), 0);
        const QString copy = killedAfter(c.step, file, later);
        EXPECT_EQ(readWholeFile(file), c.holds == Holds::Old   ? old
                                       : c.holds == Holds::New ? later
                                                               : QByteArray());
        EXPECT_EQ(copy.isEmpty(), c.copy == Copy::None && c.step != S::CopyNamed)
            << copy.toStdString();

        const Opened opened = openedBy(*this, file);
        if (c.copy == Copy::None) {
            EXPECT_TRUE(opened.asItself);
            EXPECT_TRUE(opened.messages.empty()) << opened.messages[0].toStdString();
        } else {
            EXPECT_EQ(wrongIn(opened, copy, c.copy == Copy::Advised), "");
        }
    }
}

// The copies in the folder, by path.
std::set<QString> copiesIn(const QString& folder) {
    std::set<QString> copies;
    for (const std::string& name : namesIn(local(folder)))
        if (std::filesystem::path(name).filename().string().find(".old") != std::string::npos)
            copies.insert(QString::fromStdString(name));
    return copies;
}

// The paths a message names: every text it puts in quotes.
std::set<QString> quotedIn(const QString& message) {
    std::set<QString> quoted;
    for (const auto& m : QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(message))
        quoted.insert(m.captured(1));
    return quoted;
}

// Two saves of the file in place were killed, the second after it wrote all (the file is whole
// again) or part (the file is cut); the worksheet saved over the file asks first. The question
// says what the copies are and names every copy the save removes: Yes removes exactly those, and
// No says that nothing was saved and where the copies are, and leaves the file and the copies.
TEST_F(OpenCut, TheQuestionBeforeASaveNamesEveryCopyTheSaveRemovesAsWhatItIs) {
    const QByteArray first = bytesOf(liftbDataFile()), second = bytesOf(laterLiftbDataFile());
    QStringList lastLines = laterLiftbDataFile();
    lastLines[5] = QStringLiteral("Title=              Last life table");
    const QByteArray third = bytesOf(lastLines);
    const struct {
        const char* what;
        bool cut;  // the second save was killed part way
    } cases[] = {{"whole again", false}, {"cut", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
            const QString folder = path(QStringLiteral("%1-%2/").arg(c.cut).arg(int(answer)));
            std::filesystem::create_directory(local(folder));
            const QString file = folder + QStringLiteral("life.kvl");
            kalv::test::writeFile(local(file), first.toStdString());
            frmSS* ws = open(file);
            ASSERT_NE(ws, nullptr);
            ASSERT_EQ(::link(local(file).c_str(), local(file + QStringLiteral(".link")).c_str()),
                      0);
            const QString older = killedAfter(DurableStep::FileSynced, file, second);
            const QString newer = c.cut ? killedSave(file, third, 100)
                                        : killedAfter(DurableStep::FileSynced, file, third);
            ASSERT_FALSE(older.isEmpty() || newer.isEmpty());
            ASSERT_EQ(readWholeFile(older), first);
            ASSERT_EQ(readWholeFile(newer), second);
            const QByteArray held = readWholeFile(file);
            ASSERT_EQ(held, c.cut ? third.left(100) : third);

            EXPECT_EQ(saveOver(boxes, *ws, file, answer) == 0, answer == Answer::Yes);
            const std::vector<QString> shown = boxes.prompts();
            ASSERT_FALSE(shown.empty());
            const QString question = shown[0];
            EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNo);
            EXPECT_EQ(quotedIn(question), (std::set<QString>{file, older, newer}))
                << question.toStdString();
            if (c.cut) {
                // The newer copy is the only whole version of what the file held last.
                EXPECT_TRUE(question.contains(
                    QStringLiteral("kept as \"%1\", and the file does not hold it again")
                        .arg(newer)))
                    << question.toStdString();
            } else {
                EXPECT_FALSE(question.contains(QStringLiteral("does not hold")))
                    << question.toStdString();
                EXPECT_TRUE(question.contains(QStringLiteral("holds a whole data file")))
                    << question.toStdString();
                EXPECT_TRUE(question.contains(QStringLiteral("earlier versions")))
                    << question.toStdString();
            }

            if (answer == Answer::Yes) {
                EXPECT_EQ(shown.size(), 1u);
                EXPECT_TRUE(copiesIn(folder).empty()) << "the named copies are not all removed";
                continue;
            }
            EXPECT_EQ(readWholeFile(file), held);
            EXPECT_EQ(copiesIn(folder), (std::set<QString>{older, newer}));
            ASSERT_EQ(shown.size(), 2u) << "No says nothing";
            const QString told = shown[1];
            EXPECT_TRUE(told.startsWith(QStringLiteral("Nothing was saved"))) << told.toStdString();
            EXPECT_EQ(quotedIn(told), (std::set<QString>{file, older, newer}))
                << told.toStdString();
        }
    }
}

// The ways a user writes a changed worksheet over a file, each with the worksheet it starts
// from: the one opened from the file, or a new one given the file's name.
enum class SaveOverCopiesWay { Save, SaveAs, SaveAll, CloseWithYes };

struct WayOverTheFile {
    const char* what;
    SaveOverCopiesWay way;
    bool opened;  // the worksheet was opened from the file; else it is a new one, untitled
};

void PrintTo(const WayOverTheFile& c, std::ostream* out) { *out << c.what; }

class SavingOverCopies : public OpenCut, public ::testing::WithParamInterface<WayOverTheFile> {
  public:
    // Saves the worksheet over the file the way under test, `question` the answer to the
    // question before the save and any other question answered Yes; true when it stays open.
    bool save(frmSS& ws, const QString& file, RecordedMessageBoxes& answering, Answer question) {
        const WayOverTheFile& c = GetParam();
        switch (c.way) {
            case SaveOverCopiesWay::Save:
                answering.answers = {Answer::Yes, question};
                SaveWorksheet();
                break;
            case SaveOverCopiesWay::SaveAs:
                dialogs.choose({file});
                answering.answers = {question};
                SaveWorksheetAs();
                break;
            case SaveOverCopiesWay::SaveAll:
                answering.answers = {question};
                SaveAndCloseAllWorksheets();
                break;
            case SaveOverCopiesWay::CloseWithYes:
                if (!c.opened) dialogs.choose({file});
                answering.answers = {Answer::Yes, question};
                CloseWorksheet();
                break;
        }
        QCoreApplication::processEvents();
        return ActiveWorksheet() == &ws;
    }
};

// Two saves of the file in place were killed, the second part way (the file is cut, the copy
// it left the only whole version of what the file held last); a changed LIFTB worksheet is then
// saved over the file, each way there is. Each asks the question once, before anything is
// written, naming every copy the save removes, No the default. No says that nothing was saved
// and leaves the file, the copies and the worksheet, open as it was; Yes saves, and the copies go.
TEST_P(SavingOverCopies, EachWayAsksOnceAndNoKeepsTheFileTheCopiesAndTheWorksheet) {
    const WayOverTheFile& c = GetParam();
    const QString folder = path(QStringLiteral("over/"));
    std::filesystem::create_directory(local(folder));
    const QString file = folder + QStringLiteral("life.kvl");
    QStringList lastLines = laterLiftbDataFile();
    lastLines[5] = QStringLiteral("Title=              Last life table");
    kalv::test::writeFile(local(file), bytesOf(liftbDataFile()).toStdString());
    frmSS* ws = nullptr;
    if (c.opened) {
        ws = open(file);
        ASSERT_NE(ws, nullptr);
    } else {
        ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("LIFTB"), ws));
    }
    ws->SS.SetText(liftb::kTitle, QStringLiteral("Changed life table"));
    ASSERT_TRUE(ws->EditFlag);
    ASSERT_EQ(::link(local(file).c_str(), local(file + QStringLiteral(".link")).c_str()), 0);
    const QString older = killedAfter(DurableStep::FileSynced, file, bytesOf(laterLiftbDataFile()));
    const QString newer = killedSave(file, bytesOf(lastLines), 100);
    ASSERT_FALSE(older.isEmpty() || newer.isEmpty());
    const std::set<QString> copies{older, newer};
    ASSERT_EQ(copiesIn(folder), copies);
    const QByteArray held = readWholeFile(file);
    const std::set<QString> named{file, older, newer};

    const Globals& g = globals();
    const auto listed = g.ActiveFileList;
    const auto recent = g.RecentFiles;
    const std::size_t slot = std::size_t(ws->FormCommentIndex);

    // The question and what follows it: the boxes that name the newer copy.
    const auto aboutTheCopies = [&](const BoxesBesideAFile& shown) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < shown.shown.size(); ++i)
            if (shown.shown[i].prompt.contains(newer)) at.push_back(i);
        return at;
    };

    {
        SCOPED_TRACE("No");
        BoxesBesideAFile shown(file);
        EXPECT_TRUE(save(*ws, file, shown, Answer::No)) << "the worksheet was closed";
        const std::vector<std::size_t> at = aboutTheCopies(shown);
        ASSERT_EQ(at.size(), 2u) << "the question, then that nothing was saved";
        const MessageBoxRequest& question = shown.shown[at[0]];
        EXPECT_EQ(question.buttons, Buttons::YesNo);
        EXPECT_EQ(question.defaultButton, std::optional<Answer>(Answer::No));
        EXPECT_EQ(quotedIn(question.prompt), named) << question.prompt.toStdString();
        EXPECT_EQ(shown.fileThen[at[0]], held) << "asked after the file was written";
        const QString told = shown.shown[at[1]].prompt;
        EXPECT_TRUE(told.startsWith(QStringLiteral("Nothing was saved"))) << told.toStdString();
        EXPECT_EQ(quotedIn(told), named) << told.toStdString();
        EXPECT_EQ(at[1], shown.shown.size() - 1) << "more was said after that";

        EXPECT_EQ(readWholeFile(file), held);
        EXPECT_EQ(copiesIn(folder), copies);
        EXPECT_EQ(ActiveWorksheet(), ws);
        EXPECT_TRUE(ws->EditFlag);
        EXPECT_EQ(ws->lblInputString.Get() == file, c.opened);
        EXPECT_EQ(IsUntitledName(ws->lblInputString.Get()), !c.opened);
        EXPECT_TRUE(g.CommentSlotUsed[slot]);
        EXPECT_EQ(g.ActiveFileList, listed);
        EXPECT_EQ(g.RecentFiles, recent);
    }
    if (ActiveWorksheet() != ws) return;  // reported above

    SCOPED_TRACE("Yes");
    BoxesBesideAFile shown(file);
    const bool open = save(*ws, file, shown, Answer::Yes);
    const std::vector<std::size_t> at = aboutTheCopies(shown);
    ASSERT_EQ(at.size(), 1u) << "the question, once";
    EXPECT_EQ(quotedIn(shown.shown[at[0]].prompt), named)
        << shown.shown[at[0]].prompt.toStdString();
    EXPECT_EQ(shown.fileThen[at[0]], held) << "asked after the file was written";
    EXPECT_TRUE(fromFileText(readWholeFile(file)).contains(QStringLiteral("Changed life table")));
    EXPECT_TRUE(copiesIn(folder).empty()) << "the named copies are not all removed";
    const bool closes =
        c.way == SaveOverCopiesWay::SaveAll || c.way == SaveOverCopiesWay::CloseWithYes;
    EXPECT_EQ(open, !closes);
}

const WayOverTheFile kWaysOverTheFile[] = {
    {"Save", SaveOverCopiesWay::Save, true},
    {"SaveAsItsOwnName", SaveOverCopiesWay::SaveAs, true},
    {"SaveAll", SaveOverCopiesWay::SaveAll, true},
    {"CloseWithYes", SaveOverCopiesWay::CloseWithYes, true},
    {"SaveAsOfANewWorksheet", SaveOverCopiesWay::SaveAs, false},
    {"CloseWithYesOfANewWorksheet", SaveOverCopiesWay::CloseWithYes, false},
};

INSTANTIATE_TEST_SUITE_P(, SavingOverCopies, ::testing::ValuesIn(kWaysOverTheFile),
                         [](const auto& info) { return std::string(info.param.what); });

// On a disk without user attributes (ramfs), where a file's times are all that ordinary actions
// leave of its history, none of those actions makes File Open advise a stale copy over a whole
// later file, nor hides the only whole copy of a cut file.
enum class Before {
    // A colleague's save of the owner's file was killed, the owner took the copy back and then
    // saved the file whole (in place, so it stays the file the copy was made of).
    OwnersLaterSave,
    // The user's own save of the file was killed after it wrote a part: the file is cut.
    TheCut,
};

struct OrdinaryAction {
    const char* what;
    Before before;
    // The shell command; FILE is the file, OLDER a backup of an earlier version made before
    // all, NEWER a file made after the killed save.
    const char* command;
};

void PrintTo(const OrdinaryAction& c, std::ostream* out) { *out << c.what; }

const OrdinaryAction kActions[] = {
    {"Touch", Before::OwnersLaterSave, "touch FILE"},
    {"OneLineAppended", Before::OwnersLaterSave, "printf 'Note=added\\r\\n' >> FILE"},
    {"DatedAsAnOlderFile", Before::OwnersLaterSave, "touch -r OLDER FILE"},
    {"AnOlderBackupCopiedWithItsDates", Before::OwnersLaterSave, "cp -p OLDER FILE"},
    {"ModeSetToItself", Before::TheCut, "chmod $(stat -c %a FILE) FILE"},
    {"OwnerSetToItself", Before::TheCut, "chown $(stat -c %u:%g FILE) FILE"},
    {"ANewHardLink", Before::TheCut, "ln FILE FILE.another"},
    {"DatedAsANewerFile", Before::TheCut, "touch -r NEWER FILE"},
};

class OpenAfterAnOrdinaryAction : public OpenCut,
                                  public ::testing::WithParamInterface<OrdinaryAction> {};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;)
        text.replace(at, what.size(), with);
    return text;
}

TEST_P(OpenAfterAnOrdinaryAction, OnADiskWithoutUserAttributes) {
    KALV_REQUIRE_ROOT("only root can mount ramfs");
    const OrdinaryAction& c = GetParam();
    const auto run = kalv::test::onMounted(
        kalv::test::FileSystem::Ramfs, 0, 0, [&](const std::string& at) -> std::string {
            const std::string folder = at + "/shared", file = folder + "/life.kvl";
            const std::string older = at + "/backup.kvl", newer = at + "/newer";
            if (::mkdir(folder.c_str(), 01777) != 0 || ::chmod(folder.c_str(), 01777) != 0)
                return "no shared folder";
            // An earlier version and its backup, dated a minute ago.
            QStringList earlier = liftbDataFile();
            earlier[5] = QStringLiteral("Title=              Earlier life table");
            kalv::test::writeFile(older, bytesOf(earlier).toStdString());
            ::chmod(older.c_str(), 0666);  // as the file's
            const timespec minuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
            ::utimensat(AT_FDCWD, older.c_str(), minuteAgo, 0);
            kalv::test::writeFile(file, bytesOf(liftbDataFile()).toStdString());
            if (::chmod(file.c_str(), 0666) != 0 ||
                ::link(file.c_str(), (file + ".second").c_str()) != 0)
                return "the file cannot be set up";
            const bool colleague = c.before == Before::OwnersLaterSave;
            const QByteArray later = bytesOf(laterLiftbDataFile());
            const std::string copy = local(killedSave(QString::fromStdString(file), later, 100,
                                                      colleague ? &kNobodyItself : nullptr));
            if (copy.empty()) return "the killed save left no copy";
            if (colleague) {
                std::filesystem::copy_file(copy, file,
                                           std::filesystem::copy_options::overwrite_existing);
                writeWholeFile(QString::fromStdString(file), later);
                if (!std::filesystem::exists(copy)) return "the owner removed the colleague's copy";
            }
            kalv::test::writeFile(newer, "newer");
            const std::string command = replaced(
                replaced(replaced(c.command, "FILE", "'" + file + "'"), "OLDER", "'" + older + "'"),
                "NEWER", "'" + newer + "'");
            // The action comes a moment later than the last write, as a person's would: file
            // times are taken from a clock that moves in steps of some milliseconds.
            const timespec moment{0, 50'000'000};
            ::nanosleep(&moment, nullptr);
            if (std::system(command.c_str()) != 0) return "failed: " + command;
            return wrongIn(openedBy(*this, QString::fromStdString(file)),
                           QString::fromStdString(copy), !colleague);
        });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

INSTANTIATE_TEST_SUITE_P(, OpenAfterAnOrdinaryAction, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.what); });

// A colleague's copy that a user who may read the file may not read (a disk without access
// lists, where a copy's mode cannot let in all the file let in): File Open says who may take it
// back, and gives no command that the user could not run.
TEST_F(OpenCut, AUserWhoMayNotReadTheCopyIsToldWhoMayTakeItBack) {
    KALV_REQUIRE_ROOT("only root can play the other users");
    using namespace kalv::test::copy_people;
    const std::optional<Project> project = findProject(false);
    if (!project) GTEST_SKIP() << "the system lacks a user or the group \"users\"";
    const auto& people = project->people;
    const auto run = kalv::test::onMounted(
        kalv::test::FileSystem::Ramfs, 0, 0, [&](const std::string& at) -> std::string {
            const std::string folder = at + "/shared", file = folder + "/life.kvl";
            if (::mkdir(folder.c_str(), 01777) != 0 || ::chmod(folder.c_str(), 01777) != 0)
                return "no shared folder";
            kalv::test::writeFile(file, bytesOf(liftbDataFile()).toStdString());
            // Others may read and write, the file's group may not: the copy's others are
            // shut out, since the members of the file's group are among them.
            if (::chown(file.c_str(), people[Owner].user, project->group) != 0 ||
                ::chmod(file.c_str(), 0606) != 0)
                return "the file cannot be set up";
            const std::string copy =
                local(killedSave(QString::fromStdString(file), bytesOf(laterLiftbDataFile()), 100,
                                 &people[Colleague]));
            if (copy.empty()) return "the killed save left no copy";
            if (opensAs(people[Third], file, O_RDONLY) != 0 ||
                opensAs(people[Third], copy, O_RDONLY) != 1)
                return "the third user may not read the file, or may read the copy";
            const Opened opened = openedAs(*this, people[Third], QString::fromStdString(file));
            std::string wrong = wrongIn(opened, QString::fromStdString(copy), true);
            for (const QString& m : opened.messages) {
                if (m.contains(QStringLiteral("cp --")))
                    wrong += "a command the user cannot run: " + m.toStdString() + "\n";
                if (m.contains(QString::fromStdString(copy)) &&
                    !m.contains(QStringLiteral("user \"bin\"")))
                    wrong += "not told who may take it back: " + m.toStdString() + "\n";
            }
            return wrong;
        });
    KALV_REQUIRE_MOUNTED(run);
    EXPECT_EQ(run.failures, "");
}

// A file with a second name in another folder: a save through the first name is killed part
// way, and its copy lies beside that name only. File Open of the second name says that a copy may
// stand beside another of the file's names and how to find them; a save through the second name
// then leaves the copy where it is, and the next save through the first name asks before the
// copy goes: No keeps the copy and the file, Yes lets the copy go.
TEST_F(OpenCut, ACopyBesideAnotherNameOfTheFileIsNeverRemovedUnannounced) {
    const QString first = path(QStringLiteral("a/life.kvl"));
    const QString second = path(QStringLiteral("b/other.kvl"));
    std::filesystem::create_directory(local(path(QStringLiteral("a"))));
    std::filesystem::create_directory(local(path(QStringLiteral("b"))));
    writeLines(first, liftbDataFile());
    ASSERT_EQ(::link(local(first).c_str(), local(second).c_str()), 0);
    const QString copy = killedSave(first, bytesOf(laterLiftbDataFile()), 100);
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray whole = readWholeFile(copy);

    const Opened opened = openedBy(*this, second);
    ASSERT_EQ(opened.messages.size(), 1u);
    const QString note = opened.messages[0];
    EXPECT_TRUE(note.contains(QStringLiteral("another name, in another folder")))
        << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("-samefile '%1'").arg(second))) << note.toStdString();

    frmSS* ws = nullptr;
    ASSERT_NO_FATAL_FAILURE(sheet(QStringLiteral("LIFTB"), ws));
    ws->SS.SetText(liftb::kTitle, QStringLiteral("Changed life table"));
    ASSERT_EQ(saveOver(boxes, *ws, second, Answer::Yes), 0);
    ASSERT_TRUE(std::filesystem::exists(local(copy)))
        << "the copy went with a save through the other name";
    ASSERT_EQ(readWholeFile(copy), whole);
    const QByteArray saved = readWholeFile(first);

    EXPECT_NE(saveOver(boxes, *ws, first, Answer::No), 0);
    ASSERT_EQ(boxes.shown.size(), 2u) << "the question, then that nothing was saved";
    EXPECT_EQ(boxes.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes.shown[0].defaultButton, std::optional<Answer>(Answer::No));
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("\"%1\"").arg(copy)))
        << boxes.prompts()[0].toStdString();
    EXPECT_EQ(readWholeFile(copy), whole);
    EXPECT_EQ(readWholeFile(first), saved);

    EXPECT_EQ(saveOver(boxes, *ws, first, Answer::Yes), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("\"%1\"").arg(copy)))
        << boxes.prompts()[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(local(copy)));
}

// File Open of a cut file speaks of its other names only where one of them lies in another
// folder, where a copy beside it is not found from here; the note counts those names.
TEST_F(OpenCut, ACutFileWithNamesInOtherFoldersSaysSoAndCountsThem) {
    const struct {
        const char* what;
        std::vector<const char*> others;  // the file's other names
        const char* says;                 // what the note says of them; nothing when null
    } cases[] = {
        {"another name in its own folder", {"x/second.kvl"}, nullptr},
        {"another name in another folder", {"y/second.kvl"}, "another name, in another folder"},
        {"names in its own and two other folders",
         {"x/second.kvl", "y/third.kvl", "z/fourth.kvl"},
         "2 other names, in other folders"},
    };
    std::filesystem::create_directory(local(path(QStringLiteral("y"))));
    std::filesystem::create_directory(local(path(QStringLiteral("z"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directory(local(path(QStringLiteral("x"))));
        const QString file = path(QStringLiteral("x/life.kvl"));
        writeLines(file, liftbDataFile());
        for (const char* other : c.others)
            ASSERT_EQ(::link(local(file).c_str(), local(path(QString::fromLatin1(other))).c_str()),
                      0);
        ASSERT_EQ(::truncate(local(file).c_str(), 100), 0);  // as a save that did not end cuts it

        const Opened opened = openedBy(*this, file);
        ASSERT_EQ(opened.messages.size(), 1u);
        const QString message = opened.messages[0];
        EXPECT_EQ(message.contains(QStringLiteral("-samefile")), c.says != nullptr)
            << message.toStdString();
        if (c.says) {
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
        }
        std::filesystem::remove_all(local(path(QStringLiteral("x"))));
        for (const char* other : c.others)
            std::filesystem::remove(local(path(QString::fromLatin1(other))));
    }
}

// A save killed in a folder the user may not write, so that the only whole copy went to the
// user's own folder of copies: a save over the file asks first, naming that copy, and No keeps it
// and the file.
TEST_F(OpenCut, TheQuestionNamesTheOnlyCopyKeptInTheUsersFolderOfCopies) {
    KALV_REQUIRE_ROOT("root may write into every folder");
    ASSERT_EQ(::chmod(local(path(QString())).c_str(), 0711), 0);  // nobody may pass
    const QString folder = path(QStringLiteral("shut/"));
    std::filesystem::create_directory(local(folder));
    ASSERT_EQ(::chmod(local(folder).c_str(), 0755), 0);
    const QString file = folder + QStringLiteral("life.kvl");
    writeLines(file, liftbDataFile());
    ASSERT_EQ(::chown(local(file).c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    const std::string state = local(path(QStringLiteral("state")));
    ASSERT_TRUE(std::filesystem::create_directory(state));
    ASSERT_EQ(::chown(state.c_str(), kalv::test::kNobody, kalv::test::kNobody), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0700), 0);
    const kalv::test::ScopedVariable stateHome("XDG_STATE_HOME", state);
    ASSERT_EQ(kalv::test::saveKilledPartway(local(file), &kNobodyItself), -1);
    const QByteArray cut = readWholeFile(file);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(state + "/kalveno/old-contents"))
        kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);
    const QString copy = QString::fromStdString(kept[0]);
    ASSERT_EQ(namesIn(local(folder)), std::set<std::string>{local(file)})
        << "a copy beside the file";

    const std::string wrong = kalv::test::answerInChild([&] {
        if (!kalv::test::become(kNobodyItself)) return std::string("not nobody");
        frmSS* ws = nullptr;
        sheet(QStringLiteral("LIFTB"), ws);
        if (!ws) return std::string("no worksheet");
        std::string wrong;
        if (saveOver(boxes, *ws, file, Answer::No) == 0) wrong += "saved\n";
        if (boxes.shown.empty() || boxes.shown[0].buttons != Buttons::YesNo ||
            !boxes.shown[0].prompt.contains(QStringLiteral("\"%1\"").arg(copy)))
            wrong += "the question does not name the copy\n";
        if (!wrong.empty())
            for (const QString& m : boxes.prompts()) wrong += "  shown: " + m.toStdString() + "\n";
        return wrong;
    });
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(readWholeFile(copy), bytesOf(liftbDataFile()));
    EXPECT_EQ(readWholeFile(file), cut);
}

// The project folder a group shares (2775) and the file in it, `owner`'s, that the group may
// write: the group is nobody's own, so that root and nobody both may write the file.
QString sharedProjectFile(FilesTest& test, uid_t owner) {
    const QString folder = test.path(QStringLiteral("proj/"));
    if (::chmod(local(test.path(QString())).c_str(), 0711) != 0 ||  // nobody may pass
        !std::filesystem::create_directory(local(folder)) ||
        ::chown(local(folder).c_str(), 0, kalv::test::kNobody) != 0 ||
        ::chmod(local(folder).c_str(), 02775) != 0)
        return {};
    const QString file = folder + QStringLiteral("shared.kvl");
    kalv::test::writeFile(local(file), bytesOf(liftbDataFile()).toStdString());
    if (::chown(local(file).c_str(), owner, kalv::test::kNobody) != 0 ||
        ::chmod(local(file).c_str(), 0664) != 0)
        return {};
    return file;
}

const kalv::test::Identity kRootItself{0, 0, {}};

// A user's turn at the file, as that user in a child process: File Open; where it advises taking
// a copy back, the advice followed (the copy's contents over the file) and File Open again; then
// the worksheet given a title of its own and saved over the file, the question answered as given.
struct Turn {
    std::vector<QString> opened;    // what File Open showed
    bool asItself = false;          // and whether it opened the file under its own name
    QString takenBack;              // the copy put back, or empty
    std::vector<QString> reopened;  // what File Open showed once it was put back
    std::vector<MessageBoxRequest> saving;
    bool saved = false;
    std::string failure;
};

Turn turnAs(FilesTest& test, const kalv::test::Identity& who, const QString& file,
            const QString& title, Answer answer) {
    // Each record: its kind's letter, then its text; records end with a zero byte.
    const std::string answered = kalv::test::answerInChild([&] {
        if (!kalv::test::become(who)) return std::string("Fnot the user") + '\0';
        // The program folder is the test's own user's: none for the user, so that the recent-file
        // list stays in memory.
        globals().ProgramFolder = test.path(QStringLiteral("no program folder/"));
        std::string out;
        const auto record = [&out](char kind, const QString& text) {
            out += kind + text.toStdString() + '\0';
        };
        test.boxes.shown.clear();
        frmSS* ws = test.open(file);
        for (const QString& m : test.boxes.prompts()) record('O', m);
        if (ws && ws->lblInputString.Get() == file) record('I', {});
        for (const QString& m : test.boxes.prompts()) {
            const auto advice = QRegularExpression(QStringLiteral("cp -- '([^']+)'")).match(m);
            if (!advice.hasMatch()) continue;
            // As cp does it: the copy's contents written over the file, which keeps its owner
            // and mode (a copy of the file system's would give it the copy's mode, which only
            // the file's owner may).
            kalv::test::writeFile(local(file), kalv::test::readFile(local(advice.captured(1))));
            record('T', advice.captured(1));
            test.boxes.shown.clear();
            ws = test.open(file);
            for (const QString& again : test.boxes.prompts()) record('R', again);
            break;
        }
        if (!ws) return out + "Fno worksheet opened" + '\0';
        ws->SS.SetText(liftb::kTitle, title);
        const int result = saveOver(test.boxes, *ws, file, answer);
        for (const MessageBoxRequest& box : test.boxes.shown)
            record(box.buttons != Buttons::YesNo     ? 'S'
                   : box.defaultButton == Answer::No ? 'Q'
                                                     : 'Y',
                   box.prompt);
        return out + (result == 0 ? "D" : "N") + '\0';
    });
    Turn turn;
    std::size_t at = 0;
    while (at < answered.size()) {
        const std::size_t end = answered.find('\0', at);
        if (end == std::string::npos) {
            turn.failure = "the child answered: " + answered;
            break;
        }
        const QString text = QString::fromStdString(answered.substr(at + 1, end - at - 1));
        switch (answered[at]) {
            case 'O':
                turn.opened.push_back(text);
                break;
            case 'T':
                turn.takenBack = text;
                break;
            case 'R':
                turn.reopened.push_back(text);
                break;
            case 'Q':
            case 'Y':
            case 'S': {
                MessageBoxRequest box;
                box.prompt = text;
                if (answered[at] != 'S') box.buttons = Buttons::YesNo;
                if (answered[at] == 'Q') box.defaultButton = Answer::No;
                turn.saving.push_back(box);
                break;
            }
            case 'I':
                turn.asItself = true;
                break;
            case 'D':
                turn.saved = true;
                break;
            case 'N':
                break;
            default:
                turn.failure += text.toStdString() + '\n';
        }
        at = end + 1;
    }
    return turn;
}

// Of a user's copies, those a message names.
std::set<QString> namedIn(const std::vector<QString>& messages, const std::set<QString>& copies) {
    std::set<QString> named;
    for (const QString& m : messages)
        for (const QString& copy : copies)
            if (m.contains(u'"' + copy + u'"')) named.insert(copy);
    return named;
}

// What is wrong with the question a user's save asked first (Yes or No, No the default, naming
// exactly the paths `named`); empty when it holds.
std::string wrongInQuestion(const std::vector<MessageBoxRequest>& saving,
                            const std::set<QString>& named) {
    if (saving.empty()) return "saved unasked";
    const MessageBoxRequest& question = saving[0];
    std::string wrong;
    if (question.buttons != Buttons::YesNo) wrong += "not a question of Yes or No\n";
    if (question.defaultButton != std::optional<Answer>(Answer::No))
        wrong += "No is not the default\n";
    if (quotedIn(question.prompt) != named) wrong += "it names other paths\n";
    return wrong.empty() ? wrong : wrong + "  asked: " + question.prompt.toStdString();
}

// A user's save of a colleague's file in a shared project folder is killed; the colleague opens
// the file, is told of the user's copy, and saves, which replaces the file. The user's next File
// Open still names the copy, as an earlier version (the file holds newer contents), and the
// user's next save asks before it removes it: No keeps the copy and the file, Yes lets it go.
TEST_F(OpenCut, AUsersCopyStaysNamedToThemAfterAColleaguesSaveReplacedTheFile) {
    KALV_REQUIRE_ROOT("only root can play root and nobody");
    const QString file = sharedProjectFile(*this, 0);
    ASSERT_FALSE(file.isEmpty()) << "no shared project folder";
    const QByteArray first = readWholeFile(file);
    const QString copy = killedSave(file, bytesOf(laterLiftbDataFile()), 100, &kNobodyItself);
    ASSERT_FALSE(copy.isEmpty());
    struct stat before {};
    ASSERT_EQ(::stat(local(file).c_str(), &before), 0);

    const Turn colleague =
        turnAs(*this, kRootItself, file, QStringLiteral("Colleague's"), Answer::No);
    ASSERT_EQ(colleague.failure, "");
    EXPECT_EQ(namedIn(colleague.opened, {copy}), std::set<QString>{copy}) << "as before";
    EXPECT_TRUE(colleague.saving.empty()) << colleague.saving[0].prompt.toStdString();
    ASSERT_TRUE(colleague.saved);
    struct stat after {};
    ASSERT_EQ(::stat(local(file).c_str(), &after), 0);
    ASSERT_NE(after.st_ino, before.st_ino) << "the colleague's save did not replace the file";
    const QByteArray colleagues = readWholeFile(file);

    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        const Turn user = turnAs(*this, kNobodyItself, file, QStringLiteral("User's"), answer);
        ASSERT_EQ(user.failure, "");
        EXPECT_EQ(wrongIn({user.asItself, user.opened}, copy, false), "");
        EXPECT_EQ(namedIn(user.opened, {copy}), std::set<QString>{copy});
        for (const QString& m : user.opened)
            EXPECT_TRUE(m.contains(QStringLiteral("newer contents"))) << m.toStdString();
        EXPECT_EQ(wrongInQuestion(user.saving, {file, copy}), "");
        EXPECT_EQ(user.saved, answer == Answer::Yes);
        if (answer == Answer::No) {
            EXPECT_EQ(readWholeFile(copy), first);
            EXPECT_EQ(readWholeFile(file), colleagues);
        } else {
            EXPECT_FALSE(std::filesystem::exists(local(copy)));
            EXPECT_TRUE(fromFileText(readWholeFile(file)).contains(QStringLiteral("User's")));
        }
    }
}

// Root and nobody take turns at one file in a shared project folder, one of them its owner. The
// other's saves write it in place and some are killed; the owner's replace it where the owner
// saves. Each turn is File Open (the advice to take a copy back followed where given) and a save
// over the file. A copy whose owner's turn it is, is named to that owner whatever happened to the
// file since, unless the file holds it again, and goes only once the owner says Yes; another
// user's copy is named as it always was (the newest, until a later save of the file ends); a turn
// with no copy to name says nothing and asks nothing; and no version is lost meanwhile.
enum class Who { Owner, Other };
enum class Step { Turn, KilledAfterItsLastWrite, KilledPartway };

struct TurnTaking {
    const char* what;
    bool rootOwnsTheFile;
};

void PrintTo(const TurnTaking& c, std::ostream* out) { *out << c.what; }

class CopiesInTurns : public OpenCut, public ::testing::WithParamInterface<TurnTaking> {};

TEST_P(CopiesInTurns, EachCopyIsNamedToItsOwnerUntilTheOwnerLetsItGo) {
    KALV_REQUIRE_ROOT("only root can play root and nobody");
    const TurnTaking& c = GetParam();
    const kalv::test::Identity& owner = c.rootOwnsTheFile ? kRootItself : kNobodyItself;
    const kalv::test::Identity& other = c.rootOwnsTheFile ? kNobodyItself : kRootItself;
    const QString file = sharedProjectFile(*this, owner.user);
    ASSERT_FALSE(file.isEmpty()) << "no shared project folder";
    const QString folder =
        QString::fromStdString(std::filesystem::path(local(file)).parent_path().string() + '/');

    const struct {
        Who who;
        Step step;
        Answer answer = Answer::No;  // to the question before a save, where it comes
    } steps[] = {
        {Who::Owner, Step::Turn},
        {Who::Other, Step::Turn},
        {Who::Other, Step::KilledAfterItsLastWrite},
        {Who::Owner, Step::Turn},
        {Who::Other, Step::Turn},
        {Who::Owner, Step::Turn},
        {Who::Other, Step::KilledPartway},
        {Who::Owner, Step::Turn},
        {Who::Other, Step::Turn},
        {Who::Other, Step::KilledAfterItsLastWrite},
        {Who::Owner, Step::Turn},
        {Who::Other, Step::Turn, Answer::Yes},
        {Who::Owner, Step::Turn, Answer::Yes},
        {Who::Other, Step::Turn},
        {Who::Owner, Step::Turn},
    };

    // What the file and each copy hold, whose each copy is, and whether a save of the file
    // ended after the copy's save began.
    struct Copy {
        uid_t owner;
        QByteArray holds;
        bool superseded = false;
    };
    std::map<QString, Copy> copies;
    std::vector<QString> made;  // the copies, oldest first
    QByteArray held = readWholeFile(file);
    bool whole = true;  // the file holds a whole data file

    for (std::size_t n = 0; n < std::size(steps); ++n) {
        const auto& s = steps[n];
        const kalv::test::Identity& who = s.who == Who::Owner ? owner : other;
        SCOPED_TRACE("step " + std::to_string(n + 1) +
                     (s.who == Who::Owner ? ", the owner" : ", the other"));
        std::set<QString> own, all;
        for (const auto& [path, copy] : copies) {
            all.insert(path);
            if (copy.owner == who.user) own.insert(path);
        }

        if (s.step != Step::Turn) {
            QStringList lines = liftbDataFile();
            lines[5] = QStringLiteral("Title=              Killed at step %1").arg(n + 1);
            const QByteArray contents = bytesOf(lines);
            const bool partway = s.step == Step::KilledPartway;
            const QString copy = killedSave(file, contents, partway ? 100 : contents.size(), &who);
            ASSERT_FALSE(copy.isEmpty());
            // Root's copy of another user's file is given to the file's owner.
            copies[copy] = {who.user == 0 ? owner.user : who.user, held};
            made.push_back(copy);
            held = partway ? contents.left(100) : contents;
            whole = !partway;
        } else {
            // Named to anyone: the newest copy, while no later save has ended and the file does
            // not hold it. Named to its owner: every copy the file does not hold.
            QString newest;
            for (const QString& path : made)
                if (copies.contains(path)) newest = path;
            if (!newest.isEmpty() && (copies[newest].superseded || copies[newest].holds == held))
                newest.clear();
            const bool advised = !newest.isEmpty() && !whole;
            const auto expectedNamed = [&] {
                std::set<QString> named;
                if (!newest.isEmpty()) named.insert(newest);
                for (const QString& path : own)
                    if (copies[path].holds != held) named.insert(path);
                return named;
            };
            const std::set<QString> namedAtOpen = expectedNamed();
            const QString title = QStringLiteral("Turn %1").arg(n + 1);
            const Turn turn = turnAs(*this, who, file, title, s.answer);
            ASSERT_EQ(turn.failure, "");
            EXPECT_EQ(namedIn(turn.opened, all), namedAtOpen);
            if (namedAtOpen.empty()) {
                EXPECT_TRUE(turn.opened.empty()) << turn.opened[0].toStdString();
            }
            for (const QString& m : turn.opened)
                if (!advised || !m.contains(newest)) {
                    EXPECT_TRUE(m.contains(QStringLiteral("earlier version"), Qt::CaseInsensitive))
                        << m.toStdString();
                }
            ASSERT_EQ(turn.takenBack, advised ? newest : QString());
            if (advised) {
                held = copies[newest].holds;
                whole = true;
                newest.clear();
                const std::set<QString> namedAgain = expectedNamed();
                EXPECT_EQ(namedIn(turn.reopened, all), namedAgain);
                if (namedAgain.empty()) {
                    EXPECT_TRUE(turn.reopened.empty()) << turn.reopened[0].toStdString();
                }
            }
            bool lost = false;  // a copy of the user's holds what the file does not
            for (const QString& path : own) lost = lost || copies[path].holds != held;
            if (!lost) {
                EXPECT_TRUE(turn.saving.empty()) << turn.saving[0].prompt.toStdString();
            } else {
                ASSERT_FALSE(turn.saving.empty()) << "saved unasked";
                EXPECT_EQ(turn.saving[0].buttons, Buttons::YesNo);
                EXPECT_EQ(turn.saving[0].defaultButton, std::optional<Answer>(Answer::No));
                EXPECT_EQ(namedIn({turn.saving[0].prompt}, all), own)
                    << turn.saving[0].prompt.toStdString();
            }
            const bool saves = !lost || s.answer == Answer::Yes;
            EXPECT_EQ(turn.saved, saves);
            if (saves) {
                held = readWholeFile(file);
                EXPECT_TRUE(fromFileText(held).contains(title));
                for (const QString& path : own) copies.erase(path);
                for (auto& [path, copy] : copies) copy.superseded = true;
            }
        }

        // Nothing lost: the file holds what it should, and every copy not let go is there whole.
        EXPECT_EQ(readWholeFile(file), held);
        EXPECT_EQ(copiesIn(folder), [&] {
            std::set<QString> paths;
            for (const auto& [path, copy] : copies) paths.insert(path);
            return paths;
        }());
        for (const auto& [path, copy] : copies) {
            struct stat st {};
            EXPECT_EQ(::stat(local(path).c_str(), &st), 0) << path.toStdString();
            EXPECT_EQ(st.st_uid, copy.owner) << path.toStdString();
            EXPECT_EQ(readWholeFile(path), copy.holds) << path.toStdString();
        }
        if (HasFailure()) return;
    }
    EXPECT_TRUE(copies.empty()) << "the steps end with a copy left";
}

const TurnTaking kTurnTaking[] = {
    {"RootsFile", true},
    {"NobodysFile", false},
};

INSTANTIATE_TEST_SUITE_P(, CopiesInTurns, ::testing::ValuesIn(kTurnTaking),
                         [](const auto& info) { return std::string(info.param.what); });

// A colleague's project folder where the user may write the colleague's file but add no name:
// the folder is the colleague's, its group ("users") one the colleague's processes hold and the
// user's do not; the file is the colleague's, and its group, which may write it, is nobody's own,
// which other users of the system have too, the user's processes among its members. No copy of
// the file may lie beside it.
struct FolderWithoutNewNames {
    kalv::test::Identity user;       // daemon, in nobody's group
    kalv::test::Identity colleague;  // nobody, in the group "users"
    gid_t foldersGroup;
};

std::optional<FolderWithoutNewNames> folderWithoutNewNames() {
    const passwd* user = ::getpwnam("daemon");
    const group* users = ::getgrnam("users");
    if (!user || !users || user->pw_uid == kalv::test::kNobody) return std::nullopt;
    const gid_t foldersGroup = users->gr_gid;
    return FolderWithoutNewNames{{user->pw_uid, user->pw_gid, {kalv::test::kNobody}},
                                 {kalv::test::kNobody, kalv::test::kNobody, {foldersGroup}},
                                 foldersGroup};
}

// What the colleague does to the file after the user's save of it was killed.
enum class Meanwhile { Nothing, Moved, MovedAndANewFileAtTheName, ReplacedByTheirSave };

// How the user's File Open of a name shows the copy, and what the next save there does with it:
// not at all, and the save leaves it; as the one to take back (the advice is followed, and the
// save that follows removes it unasked, since the file holds it again); or as an earlier version,
// the save asking first, No keeping it and Yes removing it.
enum class Shown { NotAtAll, ToTakeBack, AsAnEarlierVersion };

struct UsersLook {
    bool atTheNewName;  // the name the colleague moved the file to, else the file's name
    Shown shown;
};

struct AfterAKilledSave {
    const char* what;
    Meanwhile meanwhile;
    std::vector<UsersLook> looks;  // in turn
};

void PrintTo(const AfterAKilledSave& c, std::ostream* out) { *out << c.what; }

const AfterAKilledSave kAfterAKilledSave[] = {
    {"LeftAsItWas", Meanwhile::Nothing, {{false, Shown::ToTakeBack}}},
    {"Moved", Meanwhile::Moved, {{true, Shown::ToTakeBack}}},
    // The moved file is still in the folder: the copy is its own, not the new file's.
    {"MovedAndANewFileAtTheName",
     Meanwhile::MovedAndANewFileAtTheName,
     {{false, Shown::NotAtAll}, {true, Shown::ToTakeBack}}},
    // The file the copy was made of is gone from the folder: the copy stays with the name.
    {"ReplacedByTheColleaguesSave",
     Meanwhile::ReplacedByTheirSave,
     {{false, Shown::AsAnEarlierVersion}}},
};

class CopyInTheUsersFolder
    : public OpenCut,
      public ::testing::WithParamInterface<std::tuple<AfterAKilledSave, mode_t>> {};

// The user's save of a colleague's file, in a folder where the user may add no name, is killed
// after it cut the file: the only whole copy lies in the user's own folder of copies. The user's
// File Open and next save find it there as the file's, or as the name's once the colleague's save
// put a new file in its place, and never as a new file's while the file it was made of is still
// in the folder under another name.
TEST_P(CopyInTheUsersFolder, FileOpenAndTheNextSaveTakeItForTheFileItWasMadeOf) {
    KALV_REQUIRE_ROOT("only root can play the user and nobody");
    // Named apart, not bound as a pair: a lambda below reads the case, which a structured
    // binding cannot be captured as under every compiler the suite is built with.
    const auto& c = std::get<0>(GetParam());
    const auto folderMode = std::get<1>(GetParam());
    const std::optional<FolderWithoutNewNames> people = folderWithoutNewNames();
    if (!people) GTEST_SKIP() << "the system lacks the user \"daemon\" or the group \"users\"";
    ASSERT_EQ(::chmod(local(path(QString())).c_str(), 0711), 0);  // the others may pass
    const QString folder = path(QStringLiteral("proj/"));
    ASSERT_TRUE(std::filesystem::create_directory(local(folder)));
    ASSERT_EQ(::chown(local(folder).c_str(), people->colleague.user, people->foldersGroup), 0);
    ASSERT_EQ(::chmod(local(folder).c_str(), folderMode), 0);
    const QString file = folder + QStringLiteral("shared.kvl");
    const QString moved = folder + QStringLiteral("shared-cut.kvl");
    const QByteArray first = bytesOf(liftbDataFile());
    kalv::test::writeFile(local(file), first.toStdString());
    ASSERT_EQ(::chown(local(file).c_str(), people->colleague.user, kalv::test::kNobody), 0);
    ASSERT_EQ(::chmod(local(file).c_str(), 0664), 0);
    using kalv::test::copy_people::opensAs;
    ASSERT_EQ(opensAs(people->user, local(file), O_RDWR), 0) << "the user may not write the file";
    ASSERT_EQ(opensAs(people->user, local(folder + QStringLiteral("new")), O_RDWR | O_CREAT), 1)
        << "the user may add a name to the folder";
    const std::string state = local(path(QStringLiteral("state")));
    ASSERT_TRUE(std::filesystem::create_directory(state));
    ASSERT_EQ(::chown(state.c_str(), people->user.user, people->user.group), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0700), 0);
    const kalv::test::ScopedVariable stateHome("XDG_STATE_HOME", state);

    // Killed once it wrote the new contents' first 100 bytes: the file no longer reads whole.
    ASSERT_EQ(killSaveAfter(file, bytesOf(laterLiftbDataFile()), 100, &people->user), 0);
    ASSERT_EQ(readWholeFile(file).size(), 100) << "the save was not killed after the cut";
    const std::set<std::string> kept = namesIn(state + "/kalveno/old-contents");
    ASSERT_EQ(kept.size(), 1u);
    const QString copy = QString::fromStdString(*kept.begin());
    ASSERT_EQ(readWholeFile(copy), first);
    ASSERT_EQ(namesIn(local(folder)), std::set<std::string>{local(file)})
        << "a copy beside the file";

    const QByteArray colleagues = bytesOf(laterLiftbDataFile());
    ASSERT_EQ(kalv::test::runInChild([&] {
                  if (!kalv::test::become(people->colleague)) return 250;
                  switch (c.meanwhile) {
                      case Meanwhile::Nothing:
                          return 0;
                      case Meanwhile::Moved:
                          return ::rename(local(file).c_str(), local(moved).c_str()) == 0 ? 0 : 1;
                      case Meanwhile::MovedAndANewFileAtTheName:
                          if (::rename(local(file).c_str(), local(moved).c_str()) != 0) return 1;
                          kalv::test::writeFile(local(file), colleagues.toStdString());
                          return ::chmod(local(file).c_str(), 0664) == 0 ? 0 : 2;
                      case Meanwhile::ReplacedByTheirSave:
                          writeWholeFile(file, colleagues);
                          return 0;
                  }
                  return 3;
              }),
              0);
    if (c.meanwhile == Meanwhile::ReplacedByTheirSave) {
        ASSERT_EQ(readWholeFile(file), colleagues);
    }

    for (const UsersLook& look : c.looks) {
        const QString at = look.atTheNewName ? moved : file;
        SCOPED_TRACE(local(at));
        const QByteArray held = readWholeFile(at);
        const bool asks = look.shown == Shown::AsAnEarlierVersion;
        for (const Answer answer :
             asks ? std::vector{Answer::No, Answer::Yes} : std::vector{Answer::No}) {
            SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
            const Turn turn = turnAs(*this, people->user, at, QStringLiteral("User's"), answer);
            ASSERT_EQ(turn.failure, "");
            switch (look.shown) {
                case Shown::NotAtAll:
                    EXPECT_TRUE(turn.asItself);
                    EXPECT_EQ(namedIn(turn.opened, {copy}), std::set<QString>{});
                    EXPECT_TRUE(turn.saving.empty()) << turn.saving[0].prompt.toStdString();
                    break;
                case Shown::ToTakeBack:
                    EXPECT_EQ(wrongIn({turn.asItself, turn.opened}, copy, true), "");
                    EXPECT_EQ(turn.takenBack, copy);
                    EXPECT_EQ(namedIn(turn.reopened, {copy}), std::set<QString>{});
                    EXPECT_TRUE(turn.saving.empty()) << turn.saving[0].prompt.toStdString();
                    break;
                case Shown::AsAnEarlierVersion:
                    EXPECT_EQ(wrongIn({turn.asItself, turn.opened}, copy, false), "");
                    EXPECT_EQ(namedIn(turn.opened, {copy}), std::set<QString>{copy});
                    EXPECT_EQ(wrongInQuestion(turn.saving, {at, copy}), "");
                    break;
            }
            const bool saved = !asks || answer == Answer::Yes;
            EXPECT_EQ(turn.saved, saved);
            if (saved) {
                EXPECT_TRUE(fromFileText(readWholeFile(at)).contains(QStringLiteral("User's")));
            } else {
                EXPECT_EQ(readWholeFile(at), held);
            }
            if (look.shown == Shown::NotAtAll || !saved) {
                ASSERT_TRUE(std::filesystem::exists(local(copy))) << "the copy went";
                EXPECT_EQ(readWholeFile(copy), first);
            } else {
                EXPECT_FALSE(std::filesystem::exists(local(copy))) << "the copy stayed";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, CopyInTheUsersFolder,
                         ::testing::Combine(::testing::ValuesIn(kAfterAKilledSave),
                                            ::testing::Values(mode_t(01775), mode_t(0775))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) == 01775 ? "_Sticky" : "_NotSticky");
                         });
}  // namespace
}  // namespace kalv::app::test
