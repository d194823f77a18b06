// Leaves a process too little room for the library's report files: the system's folder for
// temporary files (where the program's runs make their calls) becomes a small file system of
// the process's own, filled to its last block; where no file system can be made, a limit on the
// size of any file the process writes does, with the signal such a write raises ignored (as the
// program ignores it). For a child process only: it cannot be undone.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace kalv::test {

// `scratch` is a folder to be made for the small file system. Returns the system's text for
// the error a write of a report then fails with.
inline const char* LeaveNoRoomForReports(const std::string& scratch) {
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mkdir(scratch.c_str(), 0700) == 0 &&
        ::mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=64k") == 0) {
        const std::string filler = scratch + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'F');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        ::setenv("TMPDIR", scratch.c_str(), 1);
        return "No space left on device";
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return "File too large";
}

}  // namespace kalv::test
