// The order of a save's durable steps, seen as the save takes them: a helper is on disk before
// it is named or put in place, and the file written in place is cut only once a whole copy of
// it has its name, so that a crash between any two steps leaves a whole version.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/save/helper_files.h"
#include "common/save/safe_save.h"
#include "temp_dir.h"

using namespace kalv::app;
using kalv::test::readFile;
using kalv::test::TempDir;
using kalv::test::writeFile;

namespace kalv::app {
// The steps by name in a failure's message.
void PrintTo(DurableStep step, std::ostream* out) {
    static const char* const names[] = {"HelperSynced", "HelperInPlace", "CopySynced", "CopyNamed",
                                        "FileCut",      "FileSynced",    "CopyRemoved"};
    *out << names[int(step)];
}
}  // namespace kalv::app

namespace {

// What the watcher saw: each step, and at the file's cut whether a whole copy of the old
// contents had its name beside the file then.
struct Seen {
    std::vector<DurableStep> steps;
    std::string folder;
    std::string old;
    bool wholeCopyNamedAtCut = false;
};
Seen* seen = nullptr;

void watch(DurableStep step) {
    seen->steps.push_back(step);
    if (step != DurableStep::FileCut) return;
    for (const auto& entry : std::filesystem::directory_iterator(seen->folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".old") != std::string::npos && entry.is_regular_file() &&
            readFile(entry.path().string()) == seen->old)
            seen->wholeCopyNamedAtCut = true;
    }
}

}  // namespace

TEST(SaveDurableSteps, EachVersionIsOnDiskBeforeTheStepThatNeedsIt) {
    using S = DurableStep;
    const struct {
        const char* what;
        bool inPlace;
        bool namedFirst;
        std::vector<DurableStep> steps;
    } cases[] = {
        {"replaced", false, false, {S::HelperSynced, S::HelperInPlace}},
        {"replaced, helpers named", false, true, {S::HelperSynced, S::HelperInPlace}},
        {"in place",
         true,
         false,
         {S::CopySynced, S::CopyNamed, S::FileCut, S::FileSynced, S::CopyRemoved}},
        {"in place, helpers named",
         true,
         true,
         {S::CopySynced, S::CopyNamed, S::FileCut, S::FileSynced, S::CopyRemoved}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("data.kvl");
        const std::string old(100000, 'o');
        writeFile(file, old);
        if (c.inPlace) {
            ASSERT_EQ(::link(file.c_str(), dir.file("other.kvl").c_str()), 0);
        }
        Seen watched{{}, dir.path().string(), old, false};
        seen = &watched;
        watchDurableSteps(watch);
        makeOnlyNamedHelpers(c.namedFirst);
        writeWholeFile(QString::fromStdString(file), "new");
        makeOnlyNamedHelpers(false);
        watchDurableSteps(nullptr);
        seen = nullptr;
        EXPECT_EQ(watched.steps, c.steps);
        EXPECT_EQ(watched.wholeCopyNamedAtCut, c.inPlace);
        EXPECT_EQ(readFile(file), "new");
    }
}
