/*
 * Finds folders from the environment, accepting only absolute paths, and takes the home folder
 * from the password database when HOME fails.
 */
#include "kalv/platform/environment_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kalv::env {

std::string AbsoluteFolder(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
    if (std::string home = AbsoluteFolder("HOME"); !home.empty()) return home;
    // The fallback uses the effective user, not the real one.
    const passwd* user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? std::string(user->pw_dir)
                                                          : std::string();
}

}  // namespace kalv::env
