/*
 * Makes a path one single-quoted shell word, each inner quote written '\'', with './' before a
 * leading dash.
 */
#include "kalv/platform/shell_word.h"

namespace kalv::paths {

std::string ShellQuoted(const std::string& path) {
    std::string quoted = path.starts_with('-') ? "'./" : "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + '\'';
}

}  // namespace kalv::paths
