// Saving a whole file without losing what the file is: its links, its mode, its owner and,
// when the writing fails, its old contents. Every file the program writes goes through here.
#pragma once

#include <sys/stat.h>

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
// The files a save makes beside the file are named STEM + ".tmp" or ".old" + PID + "-" + N,
// where STEM is the file's name, or for a name longer than 64 bytes its first 40 bytes, "~" and
// a hash of the whole name, so that every name the system takes is saved the same way.
//
// A regular file of the user's own with no other hard link is replaced atomically: a temporary
// file beside it (STEM.tmpPID-N), given the file's mode, group and extended attributes (its
// access control list among them, and no list the file lacks), is renamed over it, so a failed
// write leaves the old file whole. Any other file (another user's, hard-linked, one whose
// attributes cannot be given to a new file, or in a folder the user cannot write to) is written
// in place, which keeps its owner, mode, attributes and links. The file is cut only once a whole
// copy of its old contents is on disk: written, given the file's access as far as the user may,
// synced, and only then named STEM.oldPID-N beside the file, or where the folder takes no new
// file in the user's folder of copies (`$XDG_STATE_HOME/kalveno/old-contents`, else
// `~/.local/state/kalveno/old-contents`, under the file's name start and a hash of its path);
// the save is refused when neither takes the copy. The copy is put back when the writing fails
// and removed once the new contents are on disk, so that a save killed at any moment leaves the
// old file, the new one, or a whole copy of the old one. Once a save has ended, the temporary
// files and copies that saves of the file whose process died left are removed (the user's own).
//
// Raises the run-time error of the failure: 75 for a file whose owner may not write it (the
// read-only file), for a folder or anything else that is not a regular file, and for a file
// the user may not write; 53, 76 and the others as errno gives them.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The newest whole copy of the file's old contents that a save which did not end left (beside
// the file or in the user's folder of copies); empty when there is none.
QString WholeCopyOfOldContents(const QString& path);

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
    // Keeps a whole copy on disk of what the file written in place holds (`old` its status).
    void keepOldContents(const struct stat& old);
    // Puts the old contents back into the file written in place.
    void undoInPlace();

    std::string target_;
    std::string temporary_;  // empty when the file itself is written
    OwnedFd fd_;
    OwnedFd oldContents_;  // the in-place writing's copy of what the file held
    std::string oldCopy_;  // that copy's name
    long long written_ = 0;
    bool finished_ = false;
};

}  // namespace kalv::app
