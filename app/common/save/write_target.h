// What a name the user chose may lead a write of the program to, decided in this one place for
// every file the program writes, whichever way it writes it (a save, a PDF, the batch's CSV, a
// settings file). It judges what the name leads to by its status, taken from what was opened
// where that can be, so that another user cannot turn a write of the user's towards a pipe or
// device of theirs, nor towards a file of the user's under a name of theirs. Links are judged
// as the chain of links is walked (safe_save: only links the user or root made are followed).
#pragma once

#include <sys/stat.h>

#include <QString>
#include <string>

#include "common/owned_fd.h"
#include "common/save/helper_files.h"

namespace kalv::app {

// A path as the program shows it.
QString pathText(const std::string& path);
// The user's name, or the number where the user database knows none.
QString userName(uid_t user);

// Raises 70, naming what was found, where writing what `found` is the status of, reached as
// the entry `path` of `folder`, could let another user read or change what they could not
// alone:
// - a pipe or device that neither the user nor root owns: its owner reads what is written;
// - where the system lets any user give any file a second name (no fs.protected_hardlinks), a
//   file (or pipe, or device) of more than one name in a folder where users who may not write
//   it may add names: one of them may have named a file of the user's so, to have the user
//   change it.
void refuseAnotherUsersWay(const Folder& folder, const std::string& path, const struct stat& found);

// Tests play a system that lets any user give any file a second name, which this one may not.
void assumeHardLinksUnprotected(bool unprotected);

// Whether what `found` is the status of is written where it is rather than saved: a pipe or a
// device.
bool isWrittenWhereItIs(const struct stat& found);

// Opens the pipe or device that is the entry `name` of the folder for writing, never through a
// link, and judges what was opened by refuseAnotherUsersWay. A pipe without a reader is refused
// (68) rather than waited for; anything but a pipe or device found there now was put there by
// another user meanwhile (70).
OwnedFd openWhereItIs(const Folder& folder, const std::string& name, const std::string& path);

}  // namespace kalv::app
