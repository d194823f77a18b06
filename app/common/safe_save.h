// Saving a whole file without losing what the file is: its links, its mode, its owner and,
// when the writing fails, its old contents. Every file the program writes goes through here.
#pragma once

#include <QByteArray>
#include <QString>

namespace kalv::app {

// Makes the file at `path` hold exactly `bytes`.
//
// A symbolic link stays a link: the file written is the end of its chain of links (made there
// when that file is missing). A new file gets the mode the umask gives.
//
// A regular file of the user's own with no other hard link is replaced atomically: a temporary
// file beside it, given the file's mode and group, is renamed over it, so a failed write
// leaves the old file whole. Any other file (another user's, hard-linked, or in a folder the
// user cannot write to) is written in place, which keeps its owner, mode and links; a copy of
// its old contents is kept first and put back when the writing fails.
//
// Raises the run-time error of the failure: 75 for a file whose owner may not write it (the
// read-only file), for a folder or anything else that is not a regular file, and for a file
// the user may not write; 53, 76 and the others as errno gives them.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace kalv::app
