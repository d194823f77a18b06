#include "kalv/platform/own_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "kalv/platform/write_target.h"

namespace kalv::paths {

namespace {

// The descriptor a library file is loaded through, one for each file, kept open for the life of
// the process: the loader knows what it has loaded by the name it was given, so a name such as
// /proc/self/fd/N must never come to lead to another file. -1 where the file cannot be told.
int descriptorToLoad(OwnedFd opened) {
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, OwnedFd> kept;
    struct stat file {};
    if (::fstat(opened.get(), &file) != 0) return -1;
    std::lock_guard lock(mutex);
    return kept.try_emplace({file.st_dev, file.st_ino}, std::move(opened)).first->second.get();
}

}  // namespace

LoadedLibrary LoadOwnLibrary(const std::string& path, int flags) {
    LoadedLibrary library;
    Opened opened = OpenOwnRegularForReading(path);
    library.path = opened.path;
    library.refusal = std::move(opened.refusal);
    if (library.refusal) return library;
    if (!opened.ok()) {
        library.failure = WhyNotWritten(opened.error, std::nullopt);
        return library;
    }
    // The loader opens the name it is given: the descriptor's leads to the very file judged,
    // where the library's own name could by now lead to another.
    const int fd = descriptorToLoad(std::move(opened.fd));
    if (fd < 0) {
        library.failure = WhyNotWritten(errno, std::nullopt);
        return library;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    library.handle = ::dlopen(self.c_str(), flags);
    if (!library.handle) {
        // The loader names the descriptor's name, which tells the user nothing.
        const char* said = ::dlerror();
        library.failure = said ? said : "it could not be loaded";
        if (library.failure.starts_with(self + ": ")) library.failure.erase(0, self.size() + 2);
    }
    return library;
}

std::string WhyNotLoaded(const LoadedLibrary& library) {
    if (!library.refusal) return library.failure;
    const Refusal& refusal = *library.refusal;
    // A library's code runs as the user: only a file no one else could have written is loaded.
    // Where only the write others have stands in the way, the command that takes it away lets
    // the very library registered load.
    if (refusal.kind == Refusal::Kind::FileOthersMayWrite) return RefusalText(refusal);
    return (IsLinkRefusal(refusal) ? LinkRefusalText(refusal) : RefusalFinding(refusal)) +
           ".  Install a library the user trusts as a file of the user's own or root's that no "
           "one else may write, reached through no other user's link, and register it with "
           "kalv-regsvr.";
}

std::string LibraryFileOf(const void* address) {
    // The name the loader was given may be a descriptor's (/proc/self/fd/N), closed since, or
    // another copy's; the process's map of its memory names the file itself.
    const OwnedFd maps = OpenRegularForReading("/proc/self/maps");
    if (maps.get() < 0) return {};
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(maps.get(), chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        text.append(chunk, std::size_t(n));
    }
    // Each line: "start-end perms offset device inode   path", the addresses in hexadecimal.
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (std::size_t line = 0; line < text.size();) {
        std::size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(line, end - line);
        line = end + 1;
        char* rest = nullptr;
        const std::uintptr_t start = std::strtoull(entry.c_str(), &rest, 16);
        if (*rest != '-') continue;
        const std::uintptr_t stop = std::strtoull(rest + 1, nullptr, 16);
        if (at < start || at >= stop) continue;
        const std::size_t path = entry.find('/');
        return path == std::string::npos ? std::string() : entry.substr(path);
    }
    return {};
}

}  // namespace kalv::paths
