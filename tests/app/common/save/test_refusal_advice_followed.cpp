// Every refusal a user meets in a shared folder, triggered as the user would, and its advice then
// followed to the letter: the action done again succeeds, and never meets the same refusal. The
// user is root, or nobody (played by a child of root's) where root would be let through; another
// user is nobody, or root where the user is nobody, or a third user where a folder open to all
// must hold a file that is neither the user's nor root's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../batch/batch_test_support.h"
#include "../child_process.h"
#include "colleagues_file.h"
#include "common/run_error.h"
#include "common/save/safe_save.h"
#include "deliverable_writers.h"
#include "files/data_file_writer.h"
#include "planted_targets.h"
#include "program/commands.h"
#include "run/run_report.h"
#include "save_fixtures.h"

namespace kalv::test::refusal_advice {
namespace {

using app::RunError;
namespace d = deliverables;

// A user who is neither root nor nobody, for a file in a folder open to all that the user
// (nobody) may not remove.
constexpr uid_t kThirdUser = 65533;
// A group of neither root nor nobody, that the user may be given as one of their other groups.
constexpr gid_t kOtherGroup = 4323;

std::string nobodyRuns(const std::string& command) {
    return "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
           " --clear-groups " + command;
}

// What an action said: nothing where it succeeded.
using Action = std::function<std::string()>;

std::string saidBy(const WriteOutcome& outcome) {
    return outcome.wrote ? std::string() : outcome.said;
}

// A registration of the library with the registry at `registry`, by root or by nobody.
std::string registration(const std::string& registry, bool byNobody) {
    const std::string command = "env KALVENO_REGISTRY=" + d::shellQuoted(registry) + ' ' +
                                d::bin("kalv-regsvr") + ' ' + d::bin("Kalvlib4.so");
    return saidBy(d::run(byNobody ? nobodyRuns(command) : command));
}

// A save of a data file by `who`, said as the program says it.
std::string saveBy(const Identity& who, const std::string& path) {
    return answerInChild([&] {
        if (!become(who)) return std::string("not the user");
        try {
            app::writeWholeFile(QString::fromStdString(path), QByteArray("nobody's"));
        } catch (const RunError& e) {
            return (e.number() == app::err::PathFileAccess ? app::ReadOnlyMessage(e)
                                                           : e.description())
                .toStdString();
        }
        return std::string();
    });
}

const Identity kNobodyAlone{kNobody, kNobody, {}};

std::string saveByNobody(const std::string& path) { return saveBy(kNobodyAlone, path); }

// The program folder's report put in place by nobody, said as the run says it.
std::string reportByNobody(const std::string& path) {
    return answerInChild([&] {
        if (!becomeNobody()) return std::string("not nobody");
        const auto failure = app::PutReportInPlace(QString::fromStdString(path), "report\r\n");
        return failure ? (failure->reason() + QStringLiteral(". ") + failure->detail).toStdString()
                       : std::string();
    });
}

// A batch run of the data files the dialogs choose, as its message boxes say it; nothing where
// it says only that the results were sent.
std::string batchSaid(const BatchEnvironment& env) {
    std::string said;
    for (const QString& prompt : env.boxes.prompts())
        if (!prompt.startsWith(QStringLiteral("The results have been sent")))
            said += prompt.toStdString() + '\n';
    return said;
}

std::string separateBatch(const QString& dataFile,
                          const QString& extender = QStringLiteral("KVL")) {
    BatchEnvironment env;
    env.dialogs.choose({dataFile});
    env.answerExtender(extender);
    app::runCommand(app::Command::mnuRunBatch);
    return batchSaid(env);
}

const std::string kCensus = dataSetHeader("CENCT") + "Title=              theirs\r\n";

struct Case {
    const char* what;
    std::function<bool(const PlantingTree&)> plant;  // what the other user put there
    std::function<Action(const PlantingTree&)> action;
    std::vector<std::string> says;     // words the refusal holds
    std::vector<std::string> saysNot;  // advice it must not give there
    // The advice done; then the action it leads to, done again.
    std::function<Action(const PlantingTree&)> followed;
};

bool plantAsNobody(const std::function<int()>& body) { return asNobody(body) == 0; }

// The library's report under its fixed name, in the folder a call runs in.
Case libraryReport(const char* what, const char* found,
                   const std::function<bool(const std::string&)>& plantAt) {
    return {what,
            [plantAt](const PlantingTree& t) { return plantAt(t.shared + "/output.res"); },
            [](const PlantingTree& t) {
                return [&t] { return saidBy(d::libraryCall(t.shared, "LIFTB", "output.res")); };
            },
            {"output.res\" is a " + std::string(found) + " that user \"nobody\"",
             "run the calls from a folder of the user's own"},
            {},
            [](const PlantingTree& t) {
                const std::string own = t.base + "/own";
                ::mkdir(own.c_str(), 0700);
                return [own] { return saidBy(d::libraryCall(own, "LIFTB", "output.res")); };
            }};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back(libraryReport(
        "the library's report is nobody's link", "symbolic link", [](const std::string& at) {
            return plantAsNobody([&] { return ::symlink("/dev/null", at.c_str()); });
        }));
    all.push_back(
        libraryReport("the library's report is nobody's pipe", "pipe", [](const std::string& at) {
            return plantAsNobody([&] { return ::mkfifo(at.c_str(), 0666); });
        }));
    all.push_back(libraryReport(
        "the library's report is nobody's device", "device", [](const std::string& at) {
            return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                   ::lchown(at.c_str(), kNobody, kNobody) == 0;
        }));

    // A colleague's worksheet that the group may not write, in the group's folder.
    const auto rootsWorksheet = [](const PlantingTree& t) {
        writeFile(t.shared + "/sheet.kvl", "root's");
        return ::chmod((t.shared + "/sheet.kvl").c_str(), 0644) == 0;
    };
    const auto saveIt = [](const PlantingTree& t) {
        return [&t] { return saveByNobody(t.shared + "/sheet.kvl"); };
    };
    const std::vector<std::string> colleaguesFile = {
        app::kReadOnlyMessage.toStdString(), "is user \"root\"'s file",
        "only user \"root\" may change that", "Save As under another name",
        "ask user \"root\" to let the group write the file"};
    all.push_back({"a save over a colleague's file, then Save As under another name",
                   rootsWorksheet,
                   saveIt,
                   colleaguesFile,
                   {},
                   [](const PlantingTree& t) {
                       return [&t] { return saveByNobody(t.shared + "/sheet-2.kvl"); };
                   }});
    all.push_back({"a save over a colleague's file, then its owner lets the group write it",
                   rootsWorksheet,
                   saveIt,
                   colleaguesFile,
                   {},
                   [](const PlantingTree& t) {
                       ::chmod((t.shared + "/sheet.kvl").c_str(), 0664);
                       return [&t] { return saveByNobody(t.shared + "/sheet.kvl"); };
                   }});
    // The same file where the user's membership of its group is one of the user's other groups,
    // as a project's group mostly is; and where its group is not the user's at all.
    const Identity inTheFilesGroup{kNobody, kNobody, {kOtherGroup}};
    all.push_back(
        {"a save over a colleague's file of one of the user's other groups, then Save As "
         "under another name",
         [](const PlantingTree& t) {
             writeFile(t.shared + "/sheet.kvl", "root's");
             return ::chown((t.shared + "/sheet.kvl").c_str(), 0, kOtherGroup) == 0 &&
                    ::chmod((t.shared + "/sheet.kvl").c_str(), 0644) == 0;
         },
         [inTheFilesGroup](const PlantingTree& t) {
             return
                 [&t, inTheFilesGroup] { return saveBy(inTheFilesGroup, t.shared + "/sheet.kvl"); };
         },
         {"its mode does not let its group \"" + std::to_string(kOtherGroup) +
              "\", yours, write it",
          "ask user \"root\" to let the group write the file"},
         {},
         [inTheFilesGroup](const PlantingTree& t) {
             return [&t, inTheFilesGroup] {
                 return saveBy(inTheFilesGroup, t.shared + "/sheet-2.kvl");
             };
         }});
    all.push_back(
        {"a save over a colleague's file of a group not the user's, then its owner lets "
         "the user write it",
         [](const PlantingTree& t) {
             writeFile(t.shared + "/sheet.kvl", "root's");
             return ::chown((t.shared + "/sheet.kvl").c_str(), 0, 0) == 0 &&
                    ::chmod((t.shared + "/sheet.kvl").c_str(), 0644) == 0;
         },
         saveIt,
         {"its mode does not let you write it", "ask user \"root\" to let you write the file"},
         {"the group"},
         [](const PlantingTree& t) {
             ::chmod((t.shared + "/sheet.kvl").c_str(), 0646);
             return [&t] { return saveByNobody(t.shared + "/sheet.kvl"); };
         }});

    // The registry's store of another user's, where the user may remove it and where not.
    all.push_back({"nobody's registry in a group folder, removed",
                   [](const PlantingTree& t) {
                       return writeAsNobody(t.shared + "/registry", "; KALVENO registry\n", 0644) ==
                              0;
                   },
                   [](const PlantingTree& t) {
                       return [&t] { return registration(t.shared + "/registry", false); };
                   },
                   {"registry\" is a file that user \"nobody\" owns", "Remove the file"},
                   {},
                   [](const PlantingTree& t) {
                       std::filesystem::remove(t.shared + "/registry");
                       return [&t] { return registration(t.shared + "/registry", false); };
                   }});
    all.push_back(
        {"another user's registry in a folder open to all, which nobody may not remove",
         [](const PlantingTree& t) {
             writeFile(t.open + "/registry", "; KALVENO registry\n");
             return ::chown((t.open + "/registry").c_str(), kThirdUser, kThirdUser) == 0;
         },
         [](const PlantingTree& t) {
             return [&t] { return registration(t.open + "/registry", true); };
         },
         {"registry\" is a file that user \"", "KALVENO_REGISTRY", "in a folder of the user's own"},
         {"Remove the file"},
         [](const PlantingTree& t) {
             const std::string own = t.base + "/nobodys";
             ::mkdir(own.c_str(), 0700);
             ::chown(own.c_str(), kNobody, kNobody);
             return [own] { return registration(own + "/registry", true); };
         }});
    // The user's own store, made under umask 002 by an earlier version, in the group's folder:
    // the command the advice gives is run as it stands.
    all.push_back(
        {"root's own registry that its group may write",
         [](const PlantingTree& t) {
             writeFile(t.shared + "/registry", "; KALVENO registry\n");
             return ::chmod((t.shared + "/registry").c_str(), 0664) == 0;
         },
         [](const PlantingTree& t) {
             return [&t] { return registration(t.shared + "/registry", false); };
         },
         {"registry\" is a file that other users than its owner may write", "(chmod go-w '"},
         {"Remove the file"},
         [](const PlantingTree& t) {
             const std::string said = registration(t.shared + "/registry", false);
             const std::size_t from = said.find("(chmod go-w ") + 1;
             const std::string command = said.substr(from, said.find(')', from) - from);
             EXPECT_EQ(std::system(command.c_str()), 0) << command;
             return [&t] { return registration(t.shared + "/registry", false); };
         }});
    all.push_back({"the registry's lock is nobody's link",
                   [](const PlantingTree& t) {
                       return plantAsNobody([&] {
                           return ::symlink(t.privateFile.c_str(),
                                            (t.shared + "/registry.lock").c_str());
                       });
                   },
                   [](const PlantingTree& t) {
                       return [&t] { return registration(t.shared + "/registry", false); };
                   },
                   {"registry.lock\" is a symbolic link that user \"nobody\" made",
                    "KALVENO_REGISTRY", "in a folder of the user's own"},
                   {"try again"},
                   [](const PlantingTree& t) {
                       const std::string own = t.base + "/own";
                       ::mkdir(own.c_str(), 0700);
                       return [own] { return registration(own + "/registry", false); };
                   }});

    // The program folder's report, a second name of root's file that nobody may not write.
    all.push_back({"the program folder's report is a second name of another user's file",
                   [](const PlantingTree& t) {
                       ::chmod(t.privateFile.c_str(), 0644);
                       return ::link(t.privateFile.c_str(), (t.shared + "/output.res").c_str()) ==
                              0;
                   },
                   [](const PlantingTree& t) {
                       return [&t] { return reportByNobody(t.shared + "/output.res"); };
                   },
                   {"output.res\" is one of 2 names of user \"root\"'s file", "remove \"",
                    "for the next run to save its report there"},
                   {},
                   [](const PlantingTree& t) {
                       asNobody([&] { return ::unlink((t.shared + "/output.res").c_str()); });
                       return [&t] { return reportByNobody(t.shared + "/output.res"); };
                   }});

    // A separate batch writes beside its data files: chosen through a colleague's folder link,
    // they lie where no output may be written.
    all.push_back(
        {"a separate batch of a colleague's data file chosen through the colleague's folder link",
         [](const PlantingTree& t) {
             return plantColleaguesFile(t, kColleaguesLinkCases[2], "census.kvl", kCensus).ok;
         },
         [](const PlantingTree& t) {
             return [&t] {
                 return separateBatch(QString::fromStdString(t.shared + "/project/census.kvl"));
             };
         },
         {"project\" is a symbolic link that user \"nobody\" made",
          "copy the data files to a folder of your own"},
         {"Save in another folder"},
         [](const PlantingTree& t) {
             const std::string own = t.base + "/own";
             ::mkdir(own.c_str(), 0700);
             std::filesystem::copy_file(t.shared + "/project/census.kvl", own + "/census.kvl");
             return [own] { return separateBatch(QString::fromStdString(own + "/census.kvl")); };
         }});

    // A separate batch names each output after its data file and the extension the user gives:
    // another user's link at that name is left, and another extension makes another name.
    all.push_back({"a separate batch whose output name in the group folder is another user's link",
                   [](const PlantingTree& t) {
                       writeFile(t.shared + "/census.kvl", kCensus);
                       return plantAsNobody([&] {
                           return ::symlink(t.privateFile.c_str(),
                                            (t.shared + "/census_KVL1.csv").c_str());
                       });
                   },
                   [](const PlantingTree& t) {
                       return [&t] {
                           return separateBatch(QString::fromStdString(t.shared + "/census.kvl"));
                       };
                   },
                   {"census_KVL1.csv\" is a symbolic link that user \"nobody\" made",
                    "run the batch again with another file name extension"},
                   {"Save under another name", "Choose another name"},
                   [](const PlantingTree& t) {
                       return [&t] {
                           return separateBatch(QString::fromStdString(t.shared + "/census.kvl"),
                                                QStringLiteral("OWN"));
                       };
                   }});
    return all;
}

TEST(RefusalAdviceFollowed, EveryRefusalsAdviceLeadsOnWhenDoneToTheLetter) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    if (!std::filesystem::exists(d::bin("kalvlib-call")) ||
        !std::filesystem::exists(d::bin("kalv-regsvr")) || !d::scratch().registered)
        GTEST_SKIP() << "the library's driver or the registration command is not built here";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const PlantingTree tree;
        ASSERT_TRUE(c.plant(tree));

        const std::string said = c.action(tree)();

        ASSERT_FALSE(said.empty()) << "refused";
        for (const std::string& words : c.says)
            EXPECT_NE(said.find(words), std::string::npos) << said << "\nlacks: " << words;
        for (const std::string& words : c.saysNot)
            EXPECT_EQ(said.find(words), std::string::npos) << said << "\nholds: " << words;

        const std::string again = c.followed(tree)();

        EXPECT_EQ(again, "") << "the advice followed, the action again said:\n" << again;
    }
}

// Answers every open dialog with the data file and every save dialog with a name in the folder
// it proposes, as a user who takes the proposal.
class TakesTheProposal : public app::FileDialogs {
  public:
    explicit TakesTheProposal(QString dataFile) : dataFile_(std::move(dataFile)) {
        app::installFileDialogs(this);
    }
    ~TakesTheProposal() override { app::installFileDialogs(nullptr); }
    app::FileDialogResult show(const app::FileDialogRequest& request) override {
        app::FileDialogResult result;
        result.cancelled = false;
        QString folder = request.initDir;
        if (!folder.endsWith(u'/')) folder += u'/';
        result.fileNames = {request.kind == app::FileDialogRequest::Kind::Open
                                ? dataFile_
                                : folder + QStringLiteral("merged.csv")};
        proposed = request.initDir;
        return result;
    }
    QString proposed;

  private:
    QString dataFile_;
};

// A merged batch of data files chosen through a colleague's folder link proposes its output in
// the folder the link leads to, where the output can be saved, not through the link, where
// every output is refused.
TEST(RefusalAdviceFollowed, AMergedBatchProposesTheRealPlaceOfDataFilesChosenThroughALink) {
    KALV_REQUIRE_ROOT("only root can act as another user");
    BatchEnvironment env;
    const PlantingTree tree;
    const auto planted = plantColleaguesFile(tree, kColleaguesLinkCases[2], "census.kvl", kCensus);
    ASSERT_TRUE(planted.ok);
    TakesTheProposal dialogs(QString::fromStdString(planted.chosen));

    app::runCommand(app::Command::mnuRunBatchMerge);

    EXPECT_FALSE(dialogs.proposed.startsWith(QString::fromStdString(planted.link)))
        << dialogs.proposed.toStdString();
    EXPECT_EQ(QFileInfo(dialogs.proposed).canonicalFilePath(),
              QString::fromStdString(std::filesystem::canonical(planted.folder).string()));
    EXPECT_EQ(batchSaid(env), "");
    EXPECT_TRUE(std::filesystem::exists(planted.folder + "/merged.csv"));
}

}  // namespace
}  // namespace kalv::test::refusal_advice
