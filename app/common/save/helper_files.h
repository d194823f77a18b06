// The one place where the files a save makes beside the file it saves (its helpers: the new
// contents of the atomic way, the whole copy of the old contents) are made and changed.
//
// Another user who may rename entries of the folder can swap a helper's name for a link at any
// moment, so a helper is made new (never through a name that exists, never through a link),
// unnamed where the file system allows it, and every change to it goes through its descriptor.
// It is renamed by name; what arrives is then checked to be it (same device and inode), so a
// save whose helper was swapped meanwhile says so instead of ending as though it had saved.
#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "common/owned_fd.h"
#include "kalv/platform/path_walk.h"

namespace kalv::app {

// Not an errno: what has a name now is not what the save judged or made (a helper renamed, but
// what arrived under the new name is not the helper), since another user changed the folder's
// entries meanwhile.
using paths::kEntriesChangedMeanwhile;

// A folder opened once: every name a save uses is taken relative to it.
class Folder {
  public:
    Folder() = default;
    // The folder a walk reached (paths::WalkToName, paths::WalkToFolder), open as `fd`.
    Folder(OwnedFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    // Opens the folder, walked to as every path the program writes to (paths::WalkToFolder:
    // only links the user or root made are followed); one that is not open (errno set, EACCES
    // for another user's link) when it cannot be. With `followLink` false a folder that is
    // itself a symbolic link is refused.
    static Folder open(const std::string& path, bool followLink = true);

    bool isOpen() const { return fd_.get() >= 0; }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    // The path of a name in the folder.
    std::string pathOf(const std::string& name) const;
    // Makes the names made or removed in it last through a crash of the system.
    void sync() const;
    // The names of its entries, "." and ".." left out.
    std::vector<std::string> names() const;

  private:
    OwnedFd fd_;
    std::string path_;
};

// The durable steps of a save. A sound save takes them in an order that leaves a whole version
// on disk at every moment: a helper is synced before it is named or put in place, and the file
// is cut only after its copy has its name.
enum class DurableStep {
    HelperSynced,   // the atomic way's new file is on disk
    HelperInPlace,  // and has taken the file's place
    CopySynced,     // the whole copy of the old contents is on disk
    CopyNamed,      // and has its lasting name
    FileCut,        // the file written in place is emptied
    FileSynced,     // and holds the new contents on disk
    CopyRemoved,    // the copy is gone again
};
// Tests watch the steps in the order they are taken (nullptr stops watching).
using DurableStepWatcher = void (*)(DurableStep);
void watchDurableSteps(DurableStepWatcher watcher);
// Tells the watcher that a step was taken.
void noteDurableStep(DurableStep step);

// Writes all the bytes at the offset; false with errno set on failure.
bool writeAllAt(int fd, const char* data, std::size_t size, off_t offset);
// Empties the open file and opens it again for writing, through the descriptor: a write
// through a descriptor opened before the cut goes, on some drivers (fusefat), to where the old
// contents lay, which the cut freed, and corrupts the disk. False with errno set on failure.
bool cutAndReopen(OwnedFd& fd);
// Copies the whole of one open file into another from offset 0; false with errno set on
// failure.
bool copyAll(int from, int to);

// Tests make every helper named from the start, as a file system that makes no unnamed files
// does, to see the names checked.
void makeOnlyNamedHelpers(bool named);
// Tests number named helpers 0, 1, 2 ... from the call on (STEM.tmpPID-0 first) instead of at
// random, to put something under the name a save will try next.
void numberHelpersInTurn(bool inTurn);
// Tests refuse a helper its name through its descriptor directly, as kernels before 6.10 do for
// an ordinary user, so that it is named the other way.
void refuseDirectLinks(bool refused);
// Tests refuse every link a helper would be named by with the answer a disk without hard links
// gives (EPERM, EMLINK, ENOSYS, EOPNOTSUPP; 0 stops), so that it is renamed instead.
void refuseLinks(int answer);
// Tests act as another user may just before a helper takes its lasting name (nullptr stops):
// the watcher gets the path of that name.
using NameToTake = void (*)(const std::string& path);
void watchLastingNames(NameToTake watcher);

class Helper {
  public:
    Helper() = default;
    // A new helper in the folder, open for reading and writing, with the umask's share of
    // `mode`: unnamed where the file system can make such a file, else named STEM.tmpPID-N.
    // One that is not open (errno set) when the folder takes no new file.
    static Helper make(const Folder& folder, const std::string& stem, mode_t mode);
    // A helper that has not been kept is removed when it goes.
    ~Helper();
    Helper(Helper&& other) noexcept;
    Helper& operator=(Helper&& other) noexcept;
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool isOpen() const { return fd_.get() >= 0; }
    int fd() const { return fd_.get(); }
    // The helper's path; empty while it has no name.
    std::string path() const;

    // Gives the helper the group, mode and extended attributes (its access control list among
    // them) of the file open as `from`, `old` its status, and no access control list that file
    // lacks; false when one of them cannot be given.
    bool giveAccessOf(int from, const struct stat& old);
    // A copy made by another user's save is given to the file's owner as far as the user may:
    // its owner, else an access control list that lets in whoever could read the file (`from`,
    // whose status is `old`) and no one else.
    void letOwnerOf(int from, const struct stat& old);
    // Syncs the contents and notes the step; false (errno set) when that fails.
    bool sync(DurableStep step);
    // Gives the synced helper its lasting name in the folder and keeps it; false (errno set,
    // EEXIST when the name is taken) when it cannot have that name.
    bool nameAs(const std::string& name);
    // Puts the synced helper in place of the file `target` of the folder (made when missing)
    // by renaming it; 0 or the errno of the failure (kEntriesChangedMeanwhile when what took
    // the file's place is not the helper).
    int putInPlaceOf(const std::string& target);
    // Removes the helper's name.
    void remove();

  private:
    Helper(const Folder& folder, OwnedFd fd, std::string stem, std::string name);
    // Whether the folder's entry `name` is this helper (not a link, not another file).
    bool isAt(const std::string& name) const;
    // Gives an unnamed helper a temporary name; false (errno set) when it cannot.
    bool giveTemporaryName();
    // Renames the named helper; false (errno set, kEntriesChangedMeanwhile when what arrived
    // is not the helper) when that fails.
    bool renameTo(const std::string& name);

    const Folder* folder_ = nullptr;
    OwnedFd fd_;
    std::string stem_;
    std::string name_;  // empty while it has none
    bool kept_ = false;
};

}  // namespace kalv::app
