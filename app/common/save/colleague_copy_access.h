// The access list a copy of a file's old contents needs when a colleague's save made it: the
// copy belongs to the colleague, so the file's owner, group and list must be spelled out as
// entries of the copy's own list for the copy to let in exactly whoever could read the file
// (as the user database puts users in groups; anyone else is never let in for more).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace kalv::app {

// The mode of such a copy where it can carry no list: the colleague reads and writes it, and its
// group and the others get no more than anyone of them had on the file (`fileMode`), so that no
// one the file shut out reads or writes the copy, though some it let in may not read it.
// `sameGroup`: the copy has the file's group.
mode_t ColleagueCopyMode(mode_t fileMode, bool sameGroup);

// The value of the copy's "system.posix_acl_access" attribute. `fileMode` and `fileList` (the
// file's own list, empty when it has none) give the file's access; the copy belongs to
// `copyOwner` and `copyGroup`. Nullopt when the file's list cannot be read.
std::optional<std::string> ColleagueCopyAccessList(mode_t fileMode, uid_t fileOwner,
                                                   gid_t fileGroup, std::string_view fileList,
                                                   uid_t copyOwner, gid_t copyGroup);

}  // namespace kalv::app
