// The names of the files a save makes beside the file it saves (its helpers): temporary files
// and whole copies of the old contents. Only names here; the files themselves are made and
// changed in helper_files.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace kalv::app {

// The folder a path lies in ("." for a bare name) and its last part.
std::string folderOf(const std::string& path);
std::string lastPart(const std::string& path);

// A 64-bit FNV-1a hash of the text, in 16 hexadecimal digits.
std::string hashText(std::string_view text);

// The part of a helper's name that stands for the saved file: its own name when that is short,
// else the name's start and a hash of the whole name, so that a helper's name stays within the
// system's limit of 255 bytes whatever the file's name.
std::string stemBeside(const std::string& target);
// The same for a copy kept in the user's own folder of copies, where files of any folder meet:
// the name's start and a hash of the file's whole path.
std::string stemInCopiesFolder(const std::string& target);

// A temporary file of a save: STEM.tmpPID-N.
std::string temporaryName(const std::string& stem, unsigned number);
// The process whose save made a temporary file of that stem; 0 for any other name.
pid_t temporaryOwner(std::string_view name, std::string_view stem);

// What the name of a whole copy of old contents says: which process's save made it, when that
// save began (nanoseconds since 1970) and which file it was made of (fileIdentity).
struct CopyName {
    pid_t process = 0;
    long long began = 0;
    std::string file;
};
// A whole copy of old contents: STEM.oldPID-BEGAN-FILE.
std::string copyName(const std::string& stem, const CopyName& copy);
// What a name of that form says; nullopt for any other name, whatever its stem.
std::optional<CopyName> readCopyName(std::string_view name);

}  // namespace kalv::app
