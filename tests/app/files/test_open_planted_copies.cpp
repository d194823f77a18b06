// Another user names a file of theirs as a copy that a save of root's whole file left, in a
// shared sticky folder: File Open offers it only where that user could have written the file,
// so that a save of theirs could have made it, and never when it is dated after now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>

#include "../common/child_process.h"
#include "../common/save/save_fixtures.h"
#include "common/save/helper_names.h"
#include "common/save/old_contents_copies.h"
#include "files_test_support.h"
#include "temp_dir.h"

namespace kalv::app::test {
namespace {

using OpenPlanted = FilesTest;

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

struct PlantedCase {
    const char* what;
    mode_t fileMode;           // root's file
    gid_t fileGroup;           // root's group, or nobody's own
    bool listLetsNobodyWrite;  // an entry of the file's list lets nobody write
    long long secondsFromNow;  // when the planted copy says its save began
    bool offered;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.what; }

constexpr long long kMinute = 60;

const PlantedCase kPlanted[] = {
    {"NobodyMayNotWriteDatedAhead", 0644, 0, false, kMinute, false},
    {"NobodyMayNotWriteDatedBefore", 0644, 0, false, -kMinute, false},
    {"OthersMayWriteDatedAhead", 0646, 0, false, kMinute, false},
    {"OthersMayWriteDatedBefore", 0646, 0, false, -kMinute, true},
    // The group the user database gives nobody.
    {"NobodysGroupMayWriteDatedBefore", 0664, kalv::test::kNobody, false, -kMinute, true},
    {"NobodysGroupMayNotWriteOthersMay", 0646, kalv::test::kNobody, false, -kMinute, false},
    {"ListLetsNobodyWriteDatedBefore", 0644, 0, true, -kMinute, true},
};

class OpenPlantedCopy : public OpenPlanted, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(OpenPlantedCopy, OfferedOnlyWhenItsOwnerCouldHaveSavedTheFile) {
    if (!kalv::test::runningAsRoot()) GTEST_SKIP() << "only root can play root and nobody";
    const PlantedCase& c = GetParam();
    const QString folder = path(QStringLiteral("shared/"));
    std::filesystem::create_directory(local(folder));
    ASSERT_EQ(::chmod(local(path(QString())).c_str(), 0711), 0);
    ASSERT_EQ(::chmod(local(folder).c_str(), 01777), 0);
    // Root's whole file, written as any program would (no save of the program ever ended on it).
    const QString file = folder + QStringLiteral("w.kvl");
    const QByteArray whole =
        toFileText(stableDataFile().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    kalv::test::writeFile(local(file), whole.toStdString());
    ASSERT_EQ(::chown(local(file).c_str(), 0, c.fileGroup), 0);
    ASSERT_EQ(::chmod(local(file).c_str(), c.fileMode), 0);
    if (c.listLetsNobodyWrite) {
        using namespace kalv::test;
        const std::string list =
            accessControlList({{kListOwner, 6, kListNoId},
                               {kListUser, 6, kNobody},
                               {kListOwningGroup, std::uint16_t((c.fileMode >> 3) & 7), kListNoId},
                               {kListMask, 6, kListNoId},
                               {kListOthers, std::uint16_t(c.fileMode & 7), kListNoId}});
        if (::setxattr(local(file).c_str(), "system.posix_acl_access", list.data(), list.size(),
                       0) != 0)
            GTEST_SKIP() << "the file system keeps no access control lists";
    }

    // nobody names a LIFTB file of theirs as a copy of root's file, as stat tells anyone.
    const int fd = ::open(local(file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string identity = fileIdentity(fd);
    ::close(fd);
    const CopyName name{4242, timeNow() + c.secondsFromNow * 1000000000LL, identity};
    const QString planted = folder + QString::fromStdString(copyName("w.kvl", name));
    const QByteArray plantedText =
        toFileText(dataFileHeader("LIFTB").join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\nTitle=              PLANTED\r\n"));
    ASSERT_EQ(kalv::test::runInChild([&] {
                  if (!kalv::test::becomeNobody()) return 250;
                  kalv::test::writeFile(local(planted), plantedText.toStdString());
                  return 0;
              }),
              0);

    ASSERT_NE(open(file), nullptr);
    const std::vector<QString> prompts = boxes.prompts();
    ASSERT_LE(prompts.size(), 1u);
    const bool named = !prompts.empty() && prompts[0].contains(planted);
    EXPECT_EQ(named, c.offered) << (prompts.empty() ? "" : prompts[0].toStdString());
    if (named) {
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("belongs to user \"nobody\"")))
            << prompts[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ByRootsFile, OpenPlantedCopy, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kalv::app::test
