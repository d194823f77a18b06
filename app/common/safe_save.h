// Saving a whole file without losing what the file is: its links, its mode, its owner and,
// when the writing fails, its old contents. Every file the program writes goes through here.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "common/owned_fd.h"

namespace kalv::app {

// Makes the file at `path` hold exactly `bytes`.
//
// A symbolic link stays a link: the file written is the end of its chain of links (made there
// when that file is missing). A new file gets the mode the umask gives.
//
// A regular file of the user's own with no other hard link is replaced atomically: a temporary
// file beside it (NAME.tmpPID-N), given the file's mode, group and extended attributes (its
// access control list among them), is renamed over it, so a failed write leaves the old file
// whole. Temporary files that earlier saves of the same file left when their process died are
// removed. Any other file (another user's, hard-linked, one whose attributes cannot be given
// to a new file, or in a folder the user cannot write to) is written in place, which keeps its
// owner, mode, attributes and links. A copy of its old contents is kept first, synced to disk
// beside the file (NAME.oldPID-N) where the folder allows, else in memory; it is put back when
// the writing fails and removed once the new contents are on disk, so that a save killed at
// any moment leaves the old file, the new one, or the old one's copy beside it.
//
// Raises the run-time error of the failure: 75 for a file whose owner may not write it (the
// read-only file), for a folder or anything else that is not a regular file, and for a file
// the user may not write; 53, 76 and the others as errno gives them.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The same save made piece by piece, for a file too large to hold (a batch run's output): the
// file is chosen and the way of writing it decided at the start, by the rules above; appended
// pieces go into the temporary file or into the file itself; finish() puts the temporary file
// in place. A save that is not finished is undone when it goes: the temporary file is removed,
// or the old contents are put back.
class FileSave {
  public:
    // Raises the run-time errors of writeWholeFile when the file cannot be written.
    explicit FileSave(const QString& path);
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // The file written: the end of the path's chain of links.
    const std::string& target() const { return target_; }
    // 0, or the errno of a failed write.
    int append(std::string_view bytes);
    // Makes the file hold what was appended; 0, or the errno of the failure (the save is then
    // undone when it goes).
    int finish();

  private:
    // Keeps a copy of what the file written in place holds, beside it where the folder allows.
    void keepOldContents();
    // Puts the old contents back into the file written in place.
    void undoInPlace();

    std::string target_;
    std::string temporary_;  // empty when the file itself is written
    OwnedFd fd_;
    OwnedFd oldContents_;  // the in-place writing's copy of what the file held
    std::string oldCopy_;  // that copy's name beside the file; empty when it is in memory
    long long written_ = 0;
    bool finished_ = false;
};

}  // namespace kalv::app
