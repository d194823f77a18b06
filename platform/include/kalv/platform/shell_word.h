// A path as one word of a shell command that a message's advice names, so that the user can run
// the command as the message writes it, whatever the path holds.
#pragma once

#include <string>

namespace kalv::paths {

// In single quotes, each of the path's own written '\'', and after "./" where the path begins
// with a dash, which a command would take for an option.
std::string ShellQuoted(const std::string& path);

}  // namespace kalv::paths
