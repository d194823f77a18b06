// The folders the environment names for the program: a value counts only when it is an
// absolute path. The rule itself is kalv::env::AbsoluteFolder, beneath the program's layers,
// where the registry's reader uses it too.
#pragma once

#include <QString>

namespace kalv::app {

// The folder the environment variable names; empty when it is unset, empty or relative.
QString EnvironmentFolder(const char* name);

// The user's home folder: $HOME when it is an absolute path, else the home the user database
// gives when that is one; empty when there is neither.
QString HomeFolder();

}  // namespace kalv::app
