#include "common/save/helper_names.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kalv::app {

namespace {

// The marks between the stem and the process number: a temporary file (of the atomic way, or a
// copy not yet named) and a whole copy of the old contents of a file written in place.
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kCopyMark = ".old";

// Names longer than this are shortened to their start and a hash.
constexpr std::size_t kLongestNameKept = 64;
constexpr std::size_t kStartOfLongName = 40;
// The digits of a file's identity in a copy's name.
constexpr std::size_t kIdentityDigits = 16;

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The whole number the decimal digits spell; nullopt when it does not fit in a long long.
std::optional<long long> numberOf(std::string_view digits) {
    long long n = 0;
    if (!allDigits(digits)) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// The first bytes of a name, up to `bytes` and never in the middle of a UTF-8 character.
std::string startOf(const std::string& name, std::size_t bytes) {
    if (name.size() <= bytes) return name;
    while (bytes > 0 && (std::uint8_t(name[bytes]) & 0xC0) == 0x80) --bytes;
    return name.substr(0, bytes);
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string hashText(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[std::size_t(i)] = digits[hash & 15];
    return out;
}

std::string stemBeside(const std::string& target) {
    const std::string name = lastPart(target);
    if (name.size() <= kLongestNameKept) return name;
    return startOf(name, kStartOfLongName) + '~' + hashText(name);
}

std::string stemInCopiesFolder(const std::string& target) {
    std::string folder = folderOf(target);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return startOf(lastPart(target), kStartOfLongName) + '~' +
           hashText(folder + '/' + lastPart(target));
}

std::string temporaryName(const std::string& stem, unsigned number) {
    return stem + std::string(kTemporaryMark) + std::to_string(::getpid()) + '-' +
           std::to_string(number);
}

pid_t temporaryOwner(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || !name.substr(stem.size()).starts_with(kTemporaryMark)) return 0;
    const std::string_view rest = name.substr(stem.size() + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash > 9 || !allDigits(rest.substr(dash + 1))) return 0;
    const auto pid = numberOf(rest.substr(0, dash));
    return pid && *pid <= std::numeric_limits<pid_t>::max() ? pid_t(*pid) : 0;
}

std::string copyName(const std::string& stem, const CopyName& copy) {
    return stem + std::string(kCopyMark) + std::to_string(copy.process) + '-' +
           std::to_string(copy.began) + '-' + copy.file;
}

std::optional<CopyName> readCopyName(std::string_view name) {
    // Read from the end, since the stem may hold anything: FILE, BEGAN and PID after the mark.
    if (name.size() < kIdentityDigits + 1) return std::nullopt;
    const std::string_view file = name.substr(name.size() - kIdentityDigits);
    if (file.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
    std::string_view rest = name.substr(0, name.size() - kIdentityDigits);
    if (!rest.ends_with('-')) return std::nullopt;
    rest.remove_suffix(1);
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto began = numberOf(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    const std::size_t mark = rest.rfind(kCopyMark);
    if (!began || mark == std::string_view::npos) return std::nullopt;
    const auto pid = numberOf(rest.substr(mark + kCopyMark.size()));
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return CopyName{pid_t(*pid), *began, std::string(file)};
}

}  // namespace kalv::app
