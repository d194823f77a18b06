// What another user (nobody, played by root's children) puts where a writer of the user's will
// write, and what the test watches to see that nothing reached it: a terminal pair of the
// test's own, whose near end is a device node that passes on what is written, a pipe whose
// reader the test holds, and a private file of root's in a private folder. The tree has a
// folder shared with nobody's group (2775, where the kernel's sticky-folder protections do not
// apply) and one open to all (1777).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kalv/platform/owned_fd.h"
#include "other_user.h"
#include "temp_dir.h"

namespace kalv::test {

// What is read from the descriptor now, without waiting.
inline std::string readWaiting(int fd) {
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
    return bytes;
}

// A terminal pair the test opened: its near end, a device node of the test's own (under
// /dev/pts), passes what is written to the far end, which the test reads.
struct TerminalPair {
    OwnedFd far{::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)};
    OwnedFd near;  // held open, so that what is written stays to be read
    std::string device;
    dev_t number = 0;
    TerminalPair() {
        if (far.get() < 0 || ::grantpt(far.get()) != 0 || ::unlockpt(far.get()) != 0) return;
        const char* name = ::ptsname(far.get());
        if (!name) return;
        near = OwnedFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios raw{};
        struct stat st {};
        if (near.get() < 0 || ::tcgetattr(near.get(), &raw) != 0 || ::fstat(near.get(), &st) != 0)
            return;
        ::cfmakeraw(&raw);
        number = st.st_rdev;
        if (::tcsetattr(near.get(), TCSANOW, &raw) == 0) device = name;
    }
    bool ready() const { return !device.empty(); }
    std::string written() const {
        // A moment for the terminal's line to pass on what was written.
        ::usleep(20000);
        return readWaiting(far.get());
    }
};

// The folders a test plants in, and root's private folder with its private file.
struct PlantingTree {
    TempDir dir;
    std::string base = dir.path().string();
    std::string shared = base + "/shared";   // 2775 root:nobody's group
    std::string open = base + "/open";       // 1777
    std::string secret = base + "/private";  // root's 0700
    std::string privateFile = secret + "/private";
    PlantingTree(const std::string& privateText = "root's private file") {
        ::chmod(base.c_str(), 0755);
        ::mkdir(shared.c_str(), 0775);
        ::chown(shared.c_str(), 0, kNobody);
        ::chmod(shared.c_str(), 02775);
        ::mkdir(open.c_str(), 0777);
        ::chmod(open.c_str(), 01777);
        ::mkdir(secret.c_str(), 0700);
        writeFile(privateFile, privateText);
        ::chmod(privateFile.c_str(), 0600);
    }
    // The names in root's private folder, sorted.
    std::vector<std::string> secretNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(secret))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// What nobody puts at a name before the user writes there.
enum class Planted {
    LinkAsFolderOnTheWay,  // a link of nobody's in place of a folder of the path, to root's
                           // private folder
    LinkToDevice,          // a link to the test's terminal
    LinkToPipe,            // a link to nobody's pipe
    LinkToPrivateFile,     // a link to root's private file
    OwnPipe,               // nobody's pipe
    OwnDevice,             // nobody's device node (the test's terminal under nobody's name)
    SecondName,            // a second name of root's private file (made by root, playing a
                           // system that lets anyone give any file a name)
};

struct PlantedCase {
    const char* what;
    Planted planted;
};

inline const PlantedCase kPlantedCases[] = {
    {"a link as a folder on the way", Planted::LinkAsFolderOnTheWay},
    {"a link to a device node of the test's own", Planted::LinkToDevice},
    {"a link to a pipe", Planted::LinkToPipe},
    {"a link to the user's private file", Planted::LinkToPrivateFile},
    {"nobody's pipe", Planted::OwnPipe},
    {"nobody's own device node", Planted::OwnDevice},
    {"a second name of the user's private file", Planted::SecondName},
};

// One planting: where the writer is to write (a folder, and the name in it), and what the test
// watches.
struct Planting {
    std::string folder;  // the folder the writer writes in (through nobody's link, for a link
                         // as a folder on the way)
    std::string name;    // the planted name, or the folder link
    struct stat before {};
    OwnedFd reader;  // the pipe's reading end, held by the test in nobody's place
    bool ok = false;
};

// Plants `planted` for a writer that writes `name` in `folder` of the tree (the shared or the
// open folder); the terminal is the test's.
inline Planting plant(const PlantingTree& tree, const std::string& folder, const std::string& name,
                      Planted planted, const TerminalPair& terminal) {
    Planting p;
    p.folder = folder;
    p.name = folder + '/' + name;
    const std::string pipe = folder + "/nobody.fifo";
    const std::string device = terminal.device;
    const std::string secret = tree.secret, privateFile = tree.privateFile;
    const std::string at = p.name;
    if (planted == Planted::LinkAsFolderOnTheWay) {
        p.folder = folder + "/results";
        p.name = p.folder;
    }
    const std::string linkAt = p.name;
    const int byNobody = asNobody([&] {
        if (::mkfifo(pipe.c_str(), 0644) != 0) return 1;
        switch (planted) {
            case Planted::LinkAsFolderOnTheWay:
                return ::symlink(secret.c_str(), linkAt.c_str());
            case Planted::LinkToDevice:
                return ::symlink(device.c_str(), at.c_str());
            case Planted::LinkToPipe:
                return ::symlink(pipe.c_str(), at.c_str());
            case Planted::LinkToPrivateFile:
                return ::symlink(privateFile.c_str(), at.c_str());
            case Planted::OwnPipe:
                return ::rename(pipe.c_str(), at.c_str());
            case Planted::OwnDevice:
            case Planted::SecondName:
                return 0;
        }
        return 2;
    });
    if (byNobody != 0) return p;
    if (planted == Planted::OwnDevice &&
        (::mknod(at.c_str(), S_IFCHR | 0620, terminal.number) != 0 ||
         ::lchown(at.c_str(), kNobody, kNobody) != 0))
        return p;
    if (planted == Planted::SecondName && ::link(privateFile.c_str(), at.c_str()) != 0) return p;
    if (::lstat(p.name.c_str(), &p.before) != 0) return p;
    p.reader = OwnedFd(::open(planted == Planted::OwnPipe ? at.c_str() : pipe.c_str(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    p.ok = p.reader.get() >= 0;
    return p;
}

// The user's own links at the name in the folder, each leading to the other (name -> name.loop
// -> name): a writer that follows links without end, or tries again and again, hangs on them.
// The second link's path; empty when they could not be made.
inline std::string plantLinksInALoop(const std::string& folder, const std::string& name) {
    const std::string other = folder + '/' + name + ".loop";
    if (::symlink((name + ".loop").c_str(), (folder + '/' + name).c_str()) != 0 ||
        ::symlink(name.c_str(), other.c_str()) != 0)
        return {};
    return other;
}

// Whether the loop of links at the name in the folder is still there as it was planted.
inline bool loopStillThere(const std::string& folder, const std::string& name) {
    std::error_code error;
    return std::filesystem::read_symlink(folder + '/' + name, error) == name + ".loop" &&
           std::filesystem::read_symlink(folder + '/' + name + ".loop", error) == name;
}

// Whether what was planted is still there as it was.
inline bool stillThere(const Planting& p) {
    struct stat after {};
    return ::lstat(p.name.c_str(), &after) == 0 && after.st_ino == p.before.st_ino &&
           after.st_mode == p.before.st_mode && after.st_uid == p.before.st_uid;
}

}  // namespace kalv::test
