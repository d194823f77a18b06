// File systems mounted for a test, each in a private mount namespace of a child process: the
// test's body runs in that child, so no mount is seen outside it, and one that dies takes its
// mounts (and the FUSE daemons, which die with it) along.
//
// Besides the test's own disk: tmpfs; ramfs (no user attributes, no access control lists); an
// exFAT image (no unnamed files, no hard links, no attributes, and folder and file modes fixed
// by the mount, as a desktop mounts a USB stick for its user: uid=, gid=, dmask=0022,
// fmask=0022); an NTFS image, mounted for the user or, as root mounts it with the driver's
// defaults, showing every entry as root's and letting every local user write; a FAT image through
// the FUSE driver fusefat (no unnamed files, no hard links, no attributes, modes fixed by the mount
// and refused by chmod). Mounting needs root and /dev/fuse, and the images need exfatprogs,
// exfat-fuse, ntfs-3g, dosfstools and fusefat (scripts/setup.sh).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/loop.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "required_fixtures.h"
#include "temp_dir.h"

namespace kalv::test {

// Ext4 is a small image of its own, where a freed inode number is handed out again at once.
// NtfsAsRootMountsIt is the NTFS image mounted with the driver's defaults: its folders and files
// root's and 0777, whoever made them, for whichever user the test asks. NtfsForItsGroup is the
// NTFS image mounted for the user and a group that may write its folders (0775), as a disk shared
// by a team.
enum class FileSystem {
    TestDisk,
    Tmpfs,
    Ramfs,
    ExFat,
    Ntfs,
    Fat,
    Ext4,
    NtfsAsRootMountsIt,
    NtfsForItsGroup
};

inline const char* nameOf(FileSystem kind) {
    switch (kind) {
        case FileSystem::TestDisk:
            return "TestDisk";
        case FileSystem::Tmpfs:
            return "Tmpfs";
        case FileSystem::Ramfs:
            return "Ramfs";
        case FileSystem::ExFat:
            return "ExFat";
        case FileSystem::Ntfs:
            return "Ntfs";
        case FileSystem::Fat:
            return "Fat";
        case FileSystem::Ext4:
            return "Ext4";
        case FileSystem::NtfsAsRootMountsIt:
            return "NtfsAsRootMountsIt";
        case FileSystem::NtfsForItsGroup:
            return "NtfsForItsGroup";
    }
    return "?";
}
inline void PrintTo(FileSystem kind, std::ostream* out) { *out << nameOf(kind); }

inline const std::vector<FileSystem>& allFileSystems() {
    static const std::vector<FileSystem> all{FileSystem::TestDisk, FileSystem::Tmpfs,
                                             FileSystem::Ramfs,    FileSystem::ExFat,
                                             FileSystem::Ntfs,     FileSystem::Fat};
    return all;
}

// What a run on a mounted file system found.
struct MountedRun {
    std::string notMounted;  // why the file system could not be mounted; empty when it was
    std::string failures;    // what the body found wrong; empty when all held
};

// An earlier mount of a disk (root's, as `kind` has it) where `write` put what the disk carries
// to a later mount, as links made on another machine or under another mount: it answers what it
// found wrong, empty when all held.
struct EarlierMount {
    FileSystem kind;
    std::function<std::string(const std::string& folder)> write;
};

namespace mount_detail {

inline constexpr long kFuseMagic = 0x65735546;

// Runs the program in place of the child process, its output dropped.
[[noreturn]] inline void execQuietly(const std::vector<std::string>& words) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Runs a program with its output dropped; its exit status, or -1.
inline int runProgram(const std::vector<std::string>& words) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execQuietly(words);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts a FUSE daemon that stays in the foreground and dies with this process, run by
// `mounter` with the group `group` (where none is given, the group of the same number) and no
// other.
inline pid_t startDaemon(const std::vector<std::string>& words, uid_t mounter = 0,
                         std::optional<gid_t> group = std::nullopt) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (mounter != 0 && (::setgroups(0, nullptr) != 0 ||
                             ::setgid(group.value_or(mounter)) != 0 || ::setuid(mounter) != 0))
            ::_exit(125);
        // After the change of user, which clears it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(126);
        execQuietly(words);
    }
    return pid;
}

// Waits until the FUSE daemon has mounted its file system at `at`; false when it ended first
// or took longer than 10 seconds.
inline bool waitForFuse(pid_t daemon, const std::string& at) {
    for (int tries = 0; tries < 1000; ++tries) {
        struct statfs fs {};
        if (::statfs(at.c_str(), &fs) == 0 && long(fs.f_type) == kFuseMagic) return true;
        int status = 0;
        if (::waitpid(daemon, &status, WNOHANG) == daemon) return false;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// A loop device on the image that goes once the last one who opened it closes it; its path,
// and in `fd` the descriptor that keeps it until the daemon has it open. Empty when none is
// free.
inline std::string loopDeviceOn(const std::string& image, int& fd) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    std::string device;
    for (int attempt = 0; control >= 0 && backing >= 0 && attempt < 20; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) break;
        const std::string path = "/dev/loop" + std::to_string(number);
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) break;
        loop_config config{};
        config.fd = unsigned(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
            device = path;
            break;
        }
        ::close(fd);
        fd = -1;
        if (errno != EBUSY) break;  // another test took the device meanwhile: try the next
    }
    if (control >= 0) ::close(control);
    if (backing >= 0) ::close(backing);
    return device;
}

// Lets every user mount a FUSE file system in this process's own mount namespace, as Debian
// and Ubuntu let them: /dev/fuse open to all, and allow_other and allow_root allowed
// (user_allow_other). `scratch` is a folder for what is put in place; why not when it cannot.
inline std::string letUsersMountFuse(const std::string& scratch) {
    const std::string own = scratch + "/fuse";
    if (::mkdir(own.c_str(), 0755) != 0 ||
        ::mount("tmpfs", own.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0 ||
        ::mknod((own + "/fuse").c_str(), S_IFCHR | 0666, ::makedev(10, 229)) != 0 ||
        ::chmod((own + "/fuse").c_str(), 0666) != 0 ||
        ::mount((own + "/fuse").c_str(), "/dev/fuse", nullptr, MS_BIND, nullptr) != 0)
        return std::string("/dev/fuse could not be opened to all: ") + std::strerror(errno);
    const int conf = ::open((own + "/fuse.conf").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (conf < 0) return "no fuse.conf";
    const std::string allow = "user_allow_other\n";
    const bool written = ::write(conf, allow.data(), allow.size()) == ssize_t(allow.size());
    ::close(conf);
    if (!written ||
        ::mount((own + "/fuse.conf").c_str(), "/etc/fuse.conf", nullptr, MS_BIND, nullptr) != 0)
        return std::string("/etc/fuse.conf could not be put in place: ") + std::strerror(errno);
    return "";
}

// Mounts the file system at `at` for the user; why not when it cannot. `daemon` is the FUSE
// daemon started, else 0. `options`, where given, are the FUSE driver's mount options in place
// of the kind's own (its mount for the user and group). `mounter` runs the FUSE driver of an
// NTFS or FAT disk, with the group `mounterGroup` where given, its image and `at` given to that
// user (letUsersMountFuse done).
inline std::string mountAt(FileSystem kind, const std::string& at, const std::string& image,
                           uid_t user, gid_t group, pid_t& daemon,
                           const std::optional<std::string>& options = std::nullopt,
                           uid_t mounter = 0, std::optional<gid_t> mounterGroup = std::nullopt) {
    // The image and the folder mounted on are the mounter's, as a user's own disk is.
    const auto givenToMounter = [&] {
        return mounter == 0 || (::chown(image.c_str(), mounter, mounter) == 0 &&
                                ::chown(at.c_str(), mounter, mounter) == 0);
    };
    if (mounter != 0) {
        if (kind != FileSystem::Ntfs && kind != FileSystem::Fat)
            return "only an NTFS or FAT disk is mounted by another user";
        const std::string why =
            letUsersMountFuse(std::filesystem::path(image).parent_path().string());
        if (!why.empty()) return why;
    }
    const std::string ids = "uid=" + std::to_string(user) + ",gid=" + std::to_string(group);
    // A driver's options: the kind's own, or those given; none at all given as "".
    const auto optionWords = [&](const std::string& own) {
        const std::string chosen = options.value_or(own);
        return chosen.empty() ? std::vector<std::string>{} : std::vector<std::string>{"-o", chosen};
    };
    switch (kind) {
        case FileSystem::TestDisk:
            return ::geteuid() != 0 || ::chown(at.c_str(), user, group) == 0
                       ? ""
                       : "cannot give the folder away";
        case FileSystem::Tmpfs:
            return ::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=32m,mode=0755," + ids).c_str())
                       ? std::string("mount tmpfs: ") + std::strerror(errno)
                       : "";
        case FileSystem::Ramfs:
            if (::mount("ramfs", at.c_str(), "ramfs", 0, "mode=0755") != 0)
                return std::string("mount ramfs: ") + std::strerror(errno);
            return ::chown(at.c_str(), user, group) == 0 ? "" : "cannot give ramfs away";
        case FileSystem::ExFat: {
            if (runProgram({"truncate", "-s", "16M", image}) != 0 ||
                runProgram({"mkfs.exfat", image}) != 0)
                return "mkfs.exfat (exfatprogs) failed or is missing";
            // exfat-fuse reads only block devices.
            int loop = -1;
            const std::string device = loopDeviceOn(image, loop);
            if (device.empty()) return "no free loop device";
            std::vector<std::string> words{"mount.exfat-fuse", "-d"};
            for (const std::string& word : optionWords(ids + ",dmask=0022,fmask=0022"))
                words.push_back(word);
            words.insert(words.end(), {device, at});
            daemon = startDaemon(words);
            const bool mounted = waitForFuse(daemon, at);
            ::close(loop);
            return mounted ? "" : "mount.exfat-fuse (exfat-fuse) failed or is missing";
        }
        case FileSystem::Ntfs:
        case FileSystem::NtfsAsRootMountsIt:
        case FileSystem::NtfsForItsGroup: {
            // An image already there is a disk carried from an earlier mount (EarlierMount):
            // NTFS is the one of these disks that holds symbolic links.
            if (::access(image.c_str(), F_OK) != 0 &&
                (runProgram({"truncate", "-s", "16M", image}) != 0 ||
                 runProgram({"mkntfs", "-F", "-Q", "-q", image}) != 0))
                return "mkntfs (ntfs-3g) failed or is missing";
            const std::string own = kind == FileSystem::Ntfs
                                        ? "no_detach," + ids + ",dmask=0022,fmask=0133"
                                    : kind == FileSystem::NtfsForItsGroup
                                        ? "no_detach," + ids + ",dmask=0002,fmask=0113"
                                        : std::string("no_detach");
            std::vector<std::string> words{"ntfs-3g"};
            for (const std::string& word : optionWords(own)) words.push_back(word);
            words.insert(words.end(), {image, at});
            if (!givenToMounter()) return "cannot give the disk to its mounter";
            daemon = startDaemon(words, mounter, mounterGroup);
            return waitForFuse(daemon, at) ? "" : "ntfs-3g failed or is missing";
        }
        case FileSystem::Fat: {
            if (runProgram({"truncate", "-s", "16M", image}) != 0 ||
                runProgram({"mkfs.fat", image}) != 0)
                return "mkfs.fat (dosfstools) failed or is missing";
            // Writing is fusefat's experimental option rw+; -s serves one request at a time.
            std::vector<std::string> words{"fusefat", "-f", "-s"};
            for (const std::string& word :
                 optionWords("rw+,allow_other,default_permissions," + ids + ",umask=0022"))
                words.push_back(word);
            words.insert(words.end(), {image, at});
            if (!givenToMounter()) return "cannot give the disk to its mounter";
            daemon = startDaemon(words, mounter, mounterGroup);
            return waitForFuse(daemon, at) ? "" : "fusefat failed or is missing";
        }
        case FileSystem::Ext4: {
            if (runProgram({"truncate", "-s", "16M", image}) != 0 ||
                runProgram({"mkfs.ext4", "-q", "-F", image}) != 0)
                return "mkfs.ext4 (e2fsprogs) failed or is missing";
            int loop = -1;
            const std::string device = loopDeviceOn(image, loop);
            if (device.empty()) return "no free loop device";
            const bool mounted = ::mount(device.c_str(), at.c_str(), "ext4", 0, "") == 0;
            const std::string why =
                mounted ? "" : std::string("mount ext4: ") + std::strerror(errno);
            ::close(loop);
            if (!mounted) return why;
            return ::chown(at.c_str(), user, group) == 0 ? "" : "cannot give ext4 away";
        }
    }
    return "unknown file system";
}

// Unmounts the file system at `at`, and waits for its FUSE daemon (0: none) to write what it
// holds and end; the daemon is stopped only when it does not within 5 seconds.
inline void unmount(FileSystem kind, const std::string& at, pid_t daemon) {
    if (kind != FileSystem::TestDisk && ::umount2(at.c_str(), 0) != 0)
        ::umount2(at.c_str(), MNT_DETACH);
    if (daemon <= 0) return;
    bool ended = false;
    for (int tries = 0; tries < 500 && !ended; ++tries) {
        ended = ::waitpid(daemon, nullptr, WNOHANG) == daemon;
        const timespec pause{0, 10'000'000};
        if (!ended) ::nanosleep(&pause, nullptr);
    }
    if (!ended) {
        ::kill(daemon, SIGTERM);
        ::waitpid(daemon, nullptr, 0);
    }
}

// Mounts the image as the earlier mount has it, for root, lets it write what the disk is to
// carry, and unmounts it: the report of a failure ("N" not mounted, "F" not written), else empty.
inline std::string carried(const EarlierMount& earlier, const std::string& at,
                           const std::string& image) {
    pid_t daemon = 0;
    const std::string why = mountAt(earlier.kind, at, image, 0, 0, daemon);
    const std::string wrong = why.empty() ? earlier.write(at) : std::string();
    unmount(earlier.kind, at, daemon);
    if (!why.empty()) return "N" + why;
    return wrong.empty() ? wrong : "Fon the earlier mount: " + wrong;
}

inline void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

}  // namespace mount_detail

// Runs `body` with the file system mounted at a fresh folder of `user` and `group` (the owner
// of the folder, for whom a removable disk is mounted), in a child process of a private mount
// namespace. The body returns what it found wrong (empty when all held); it may start children
// of its own, which see the mount too. With `earlier`, the NTFS disk is one carried from that
// earlier mount, at the same folder, holding what was written there. `options`, where given,
// mount a FUSE driver's disk as they say instead ("" for the driver's defaults). `mounter`, where
// not root, mounts an NTFS or FAT disk as a user may (letUsersMountFuse): the disk is that user's.
// `mounterGroup`, where given, is the group that user mounts it with, in place of the group of the
// same number as the user.
inline MountedRun onMounted(FileSystem kind, uid_t user, gid_t group,
                            const std::function<std::string(const std::string& folder)>& body,
                            const EarlierMount* earlier = nullptr,
                            const std::optional<std::string>& options = std::nullopt,
                            uid_t mounter = 0, std::optional<gid_t> mounterGroup = std::nullopt) {
    if (kind != FileSystem::TestDisk) {
        if (::geteuid() != 0) return {"only root may mount file systems", {}};
        if ((kind == FileSystem::ExFat || kind == FileSystem::Ntfs || kind == FileSystem::Fat ||
             kind == FileSystem::NtfsAsRootMountsIt) &&
            ::access("/dev/fuse", R_OK | W_OK) != 0)
            return {"no FUSE device /dev/fuse", {}};
    }
    TempDir dir;
    // Other users reach the mount through the folder around it.
    ::chmod(dir.path().c_str(), 0755);
    const std::string at = dir.file("mounted");
    const std::string image = dir.file("disk.img");
    ::mkdir(at.c_str(), 0755);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {"no pipe", {}};
    const pid_t pid = ::fork();
    if (pid < 0) return {"no child process", {}};
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A group of its own, which the FUSE daemon joins: see below.
        ::setpgid(0, 0);
        ::alarm(120);
        std::string report;
        pid_t daemon = 0;
        if (kind != FileSystem::TestDisk &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)) {
            report = std::string("N") + "no private mount namespace: " + std::strerror(errno);
        } else if (earlier && !(report = mount_detail::carried(*earlier, at, image)).empty()) {
            // The disk was not made as it is to be carried: the report says why.
        } else if (const std::string why = mount_detail::mountAt(
                       kind, at, image, user, group, daemon, options, mounter, mounterGroup);
                   !why.empty()) {
            report = "N" + why;
        } else {
            try {
                report = "F" + body(at);
            } catch (const std::exception& e) {
                report = std::string("F") + "the body raised " + e.what();
            } catch (...) {
                report = "Fthe body raised an exception";
            }
        }
        mount_detail::unmount(kind, at, daemon);
        // A FAT driver that wrote where it had freed leaves chains that fsck finds.
        if (kind == FileSystem::Fat && report[0] == 'F' &&
            mount_detail::runProgram({"fsck.fat", "-n", image}) != 0)
            report += "the FAT disk is not consistent after the run\n";
        mount_detail::writeAll(pipeFds[1], report);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buf[4096];
    // A request that a FUSE daemon has taken and never answers (a driver caught in a loop)
    // holds the child past any signal but the daemon's end: the whole group is stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeFds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(std::max<long long>(left.count(), 0)));
        if (polled == 0) {
            ::kill(-pid, SIGKILL);
            report = "Fthe file system's driver did not answer within 150 seconds";
            break;
        }
        if (polled < 0 && errno == EINTR) continue;
        const ssize_t n = polled < 0 ? -1 : ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buf, std::size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (report.empty()) return {{}, "the child on the mounted file system died"};
    if (report[0] == 'N') return {report.substr(1), {}};
    return {{}, report.substr(1)};
}

}  // namespace kalv::test

// Ends the test when the file system could not be mounted: skipped, and said why, except where
// what only root has is required (required_fixtures.h), where it fails.
#define KALV_REQUIRE_MOUNTED(run)                                                 \
    do {                                                                          \
        if (!(run).notMounted.empty()) {                                          \
            if (::kalv::test::rootsFixturesRequired())                            \
                FAIL() << "cannot mount the file system: " << (run).notMounted;   \
            GTEST_SKIP() << "cannot mount the file system: " << (run).notMounted; \
        }                                                                         \
    } while (false)
