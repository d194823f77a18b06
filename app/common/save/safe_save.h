// Saving a whole file without losing what the file is. Every file the program writes goes
// through here (app/common/save), on every file system a user saves to.
//
// What a save promises: at every moment the file holds its old contents or its new ones, or a
// whole copy of the old ones lies under a name that File Open offers; and the file stays what
// it was: its links, owner, mode, access control list and other attributes.
//
// Towards other local users, one rule: another user can never make a save read, change or
// delete anything that user could not read, change or delete alone. Where that user may
// already replace the file (write access to a folder without the sticky bit), a save that
// notices a swap says so; it need not win the race.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "common/save/helper_files.h"
#include "common/owned_fd.h"
#include "kalv/platform/write_target.h"

namespace kalv::app {

// Makes the file at `path` hold exactly `bytes`.
//
// A symbolic link stays a link: the file written is the end of its chain of links (made there
// when that file is missing). The path is walked one folder at a time (paths::WalkToName), and
// only links the user or root made are followed, in every folder of the path and at its end:
// another user's link is refused (70, naming the link and its owner) before anything is
// written, so that no one can point a save at a file of the saver's, nor into a folder where
// they read it. A new file gets the mode the umask gives.
//
// A regular file of the user's own with no other hard link is replaced atomically: a new file
// beside it, given the file's mode, group and extended attributes (its access control list
// among them, and no list the file lacks), takes its place, so a failed write leaves the old
// file whole. Any other file (another user's, hard-linked, one whose attributes cannot be given
// to a new file, or in a folder the user cannot write to) is written in place, which keeps its
// owner, mode, attributes and links. The file is cut only once a whole copy of its old contents
// is on disk: written, given the file's access as far as the user may, synced, and only then
// named beside the file, or where the folder takes no new file in the user's folder of copies
// (`$XDG_STATE_HOME/kalveno/old-contents`, else `~/.local/state/kalveno/old-contents`); the save
// is refused when neither takes the copy (61 for a full drive, else 70). The copy is put back
// when the writing fails and removed once the new contents are on disk, so that a save killed
// at any moment leaves the old file, the new one, or a whole copy of the old one.
//
// The files a save makes (helper_files) are made new and changed only through their
// descriptors, and what a rename puts in the file's place is checked to be what was written: a
// save that finds anything else there was turned by another user, and says so (70). Their
// names (helper_names): STEM.tmpPID-N for a temporary file, STEM.oldPID-BEGAN-FILE for a copy,
// where STEM is the file's name, or for a name longer than 64 bytes its first 40 bytes, "~" and
// a hash of the whole name (in the folder of copies: its first 40 bytes, "~" and a hash of its
// path), BEGAN when the save began and FILE the identity of the file the copy was made of. Once
// a save has ended, the temporary files that saves of the file whose process died left, and
// their copies of this very file or of an earlier file at its name that is gone, are removed
// (the user's own).
//
// Raises the run-time error of the failure: 75 for a file whose owner may not write it (the
// read-only file), for a folder or anything else that is not a regular file, and for a file
// the user may not write; 70 with what happened for a link another user made, for what the
// rule of write_target refuses (another user's pipe or device, a name another user may have
// given a file) and for a file whose place another user took meanwhile; 57 with the system's
// reason for an operation or a link the disk's driver does not make (ENOSYS, EOPNOTSUPP,
// EMLINK); 53, 76 and the others as
// errno gives them.
void writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for a file of the system's own (its settings): where the file the save finds or
// opens is neither the user's nor root's, nothing is written and 75 says whose it is, so that
// another user who puts a file of theirs at the name, even while the save runs, gets none of it.
// The file it makes, or puts in place of the user's own, is writable by no group or other user,
// whatever the umask or the file replaced allowed.
void writeOwnWholeFile(const QString& path, const QByteArray& bytes);

// Why the rule towards other users refuses every write to `path` (another user's link on the
// way, another user's pipe or device at its end, a name another user may have given a file),
// found by looking only; empty where it does not.
QString AnotherUsersWayRefusal(const QString& path);

// A whole copy of a file's old contents that a save of that very file which did not end left,
// beside the file or in the user's folder of copies, when no save of the file begun later has
// ended (whoever saved it; a file system without user attributes keeps no record of that) and
// the file does not hold those contents again. Whether the user is told to take it back is
// File Open's to judge, by what the file holds.
struct CopyFromUnfinishedSave {
    QString path;
    QDateTime saveBegan;  // when the save that did not end began
    QString owner;        // the name of the user the copy belongs to (or the number)
    QString readers;      // who may read it, where the user may not; empty where the user may
};
std::optional<CopyFromUnfinishedSave> WholeCopyFromUnfinishedSave(const QString& path);
// Its path alone; empty when there is none.
QString WholeCopyOfOldContents(const QString& path);

// The copies of the file that a save of it begun now removes once it ends (the user's own, left
// by saves whose process died, beside the file or in the user's folder of copies, including
// those a later save made earlier versions, and those of an earlier file at its name that
// another user's save replaced): oldest first; those of them whose contents the file does not
// hold, which are lost with the save; and of those, the ones File Open names to the user (no
// other hard link).
struct CopiesOfDeadSaves {
    QStringList paths;
    QStringList notHeldByTheFile;
    QStringList toName;
};
CopiesOfDeadSaves CopiesASaveRemoves(const QString& path);

// How many names of the file lie in other folders than the one the path names (0 for a path
// that names no file): a save through one of them keeps its copy beside that name.
int NamesInOtherFolders(const QString& path);

// The same save made piece by piece, for a file too large to hold (a batch run's output): the
// file is chosen and the way of writing it decided at the start, by the rules above; appended
// pieces go into the temporary file or into the file itself; finish() puts the temporary file
// in place. A save that is not finished is undone when it goes: the temporary file is removed,
// or the old contents are put back.
// Tests act as another user may between a save's look at the file and its opening of it
// (nullptr stops): the watcher gets the file's path.
using FileLookedAt = void (*)(const std::string& target);
void watchFileLookedAt(FileLookedAt watcher);

class FileSave {
  public:
    // What a writer takes besides a regular file: nothing else (75); a descriptor the program
    // holds open (paths::DescriptorNamed), written where it stands (a printout); or that and a
    // pipe or device, written where it is (the batch's CSV) when the user or root owns it.
    using Takes = paths::Takes;
    // Whose files it writes in place: anyone's the user may write, or only the user's or
    // root's (writeOwnWholeFile).
    enum class Owners { Anyone, UserOrRoot };
    // Raises the run-time errors of writeWholeFile when the file cannot be written.
    explicit FileSave(const QString& path, Takes takes = Takes::FilesOnly,
                      Owners owners = Owners::Anyone);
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
    // The rights to write its file never has: for the system's own files (Owners::UserOrRoot)
    // its group's and everyone's, which would let another user write what the system acts on.
    mode_t withheld() const { return owners_ == Owners::UserOrRoot ? paths::kOthersWrite : 0; }
    // Makes the new file of the atomic way for the file found; false when the file is to be
    // written in place instead.
    bool replaceAtomically();
    // Opens the file to be written in place, keeps a whole copy of it and cuts it.
    void writeInPlace();
    // For a file of the system's own: raises what the next read of the file open at `fd` (the
    // one that will stand at the name) would refuse, in the read's words.
    void refuseUnlessOwnToRead(int fd) const;
    // Keeps a whole copy on disk of what the file written in place holds (`old` its status).
    void keepOldContents(const struct stat& old);
    // Puts the old contents back into the file written in place.
    void undoInPlace();
    // The descriptor the pieces are written to.
    int out() const { return temporary_.isOpen() ? temporary_.fd() : fd_.get(); }
    // Appends to the pipe or device written where it is; false (errno set) on failure.
    bool appendWhereItIs(std::string_view bytes);

    std::string target_;
    Folder folder_;         // the folder the file lies in
    Folder copies_;         // the user's folder of copies, once a copy went there
    std::string name_;      // the file's name in its folder
    long long began_;       // when the save began
    std::string identity_;  // of the file found; empty for a new file
    Helper temporary_;      // the atomic way's new file; not open when the file itself is written
    OwnedFd fd_;            // the file written in place
    Helper oldContents_;    // the in-place writing's copy of what the file held
    long long written_ = 0;
    bool finished_ = false;
    bool whereItIs_ = false;  // a pipe or device, written in fd_ where it is
    Owners owners_;
};

}  // namespace kalv::app
