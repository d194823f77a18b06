// Loading a library the system chose by itself (one a registry names, one beside the program):
// its code runs as the user, so it is loaded only where no one but the user or root could have
// written it, judged on the very file loaded.
#pragma once

#include <optional>
#include <string>

#include "kalv/platform/path_walk.h"

namespace kalv::paths {

struct LoadedLibrary {
    void* handle = nullptr;  // dlopen's, never closed here
    std::string path;        // the file as walked
    std::optional<Refusal> refusal;
    std::string failure;  // why it was not loaded, where it was not refused
    bool ok() const { return handle != nullptr; }
};

// Opens the library at `path` as OpenOwnRegularForReading does and loads the file opened, never
// what the name leads to a moment later; `flags` as dlopen takes them.
LoadedLibrary LoadOwnLibrary(const std::string& path, int flags);

// Why the library was not loaded: for a refusal, naming the file, what was found and what works;
// else the loader's or the system's reason.
std::string WhyNotLoaded(const LoadedLibrary& library);

// The path of the library file whose code or data is at `address`, as the process's memory map
// names it: never the descriptor's name the library was loaded by. Empty where it cannot be
// told.
std::string LibraryFileOf(const void* address);

}  // namespace kalv::paths
