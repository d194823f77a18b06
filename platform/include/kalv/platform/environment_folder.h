// Folders named by environment variables.
#pragma once

#include <string>

namespace kalv::env {

// The folder the environment variable names when its value is an absolute path; "" when it is
// unset, empty or relative. A relative path names another folder whenever the current folder
// changes (the program works in folders of its own during a run), and may name a folder that
// someone else made in the folder the program was started in, so it never counts.
std::string AbsoluteFolder(const char* name);

// The user's home folder: $HOME when it is an absolute path, else the home the user database
// gives when that is one; "" when there is neither.
std::string HomeFolder();

}  // namespace kalv::env
