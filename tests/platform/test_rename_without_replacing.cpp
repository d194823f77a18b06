// A rename that must never replace what has the name: on a file system without the kernel's
// no-replace rename (it answers EINVAL, or ENOSYS under an older kernel, which the C library may
// hand on as EINVAL) the entry is moved by a new link and the removal of the old name, which fails
// on a taken name just the same. The file system is played by a child whose renameat2 gets that
// answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "kalv/platform/write_target.h"
#include "temp_dir.h"

namespace {

namespace paths = kalv::paths;
using kalv::test::readFile;
using kalv::test::writeFile;

// Makes every renameat2 of this process fail with `answer`; false where the system refused.
bool renameat2Answers(int answer) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(answer) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What `body` returns in a child whose renameat2 answers `answer`; -1 where it could not run.
int withRenameat2Answering(int answer, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(renameat2Answers(answer) ? body() : 200);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class RenameWithoutReplacing : public ::testing::TestWithParam<int> {};

TEST_P(RenameWithoutReplacing, MovesToAFreeNameAndNeverOverATakenOne) {
    const kalv::test::TempDir dir;
    const std::string folder = dir.path().string();
    writeFile(folder + "/copy", "the copy");
    writeFile(folder + "/taken", "what was there");
    const int answer = GetParam();
    const int said = withRenameat2Answering(answer, [&] {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::syscall(__NR_renameat2, fd, "none", fd, "none2", 0) != -1 || errno != answer)
            return 201;  // the answer was not played
        const int overTaken = paths::RenameWithoutReplacing(fd, "copy", fd, "taken");
        if (overTaken != EEXIST) return 10 + (overTaken & 0x3f);
        return paths::RenameWithoutReplacing(fd, "copy", fd, "free") == 0 ? 0 : 100;
    });
    ASSERT_NE(said, 200) << "the system refused the filter";
    ASSERT_NE(said, 201);
    EXPECT_EQ(said, 0) << "10 + errno: over a taken name; 100: to a free name";
    EXPECT_EQ(readFile(folder + "/taken"), "what was there");
    EXPECT_EQ(readFile(folder + "/free"), "the copy");
    EXPECT_FALSE(std::filesystem::exists(folder + "/copy"));
}

INSTANTIATE_TEST_SUITE_P(FileSystemWithoutIt, RenameWithoutReplacing,
                         ::testing::Values(EINVAL, ENOSYS),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == EINVAL ? "EINVAL" : "ENOSYS");
                         });

}  // namespace
