// A colleague's file that the user names through the colleague's link: nobody (played by a child
// of root's) keeps the file in a folder of nobody's own and puts a link to it, or to that folder,
// in a folder shared with nobody's group (2775) or in one open to all (1777) of a PlantingTree.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "other_user.h"
#include "planted_targets.h"

namespace kalv::test {

enum class ColleaguesLink {
    ToTheFile,          // the name the user chooses is nobody's link to the file
    AsAFolderOnTheWay,  // a folder on the way is nobody's link to the file's folder
};

struct ColleaguesLinkCase {
    const char* what;
    bool groupFolder;  // in the 2775 group folder, else in the 1777 folder
    ColleaguesLink link;
};

inline const ColleaguesLinkCase kColleaguesLinkCases[] = {
    {"nobody's link to the file in a group folder", true, ColleaguesLink::ToTheFile},
    {"nobody's link to the file in a folder open to all", false, ColleaguesLink::ToTheFile},
    {"nobody's link as a folder on the way in a group folder", true,
     ColleaguesLink::AsAFolderOnTheWay},
    {"nobody's link as a folder on the way in a folder open to all", false,
     ColleaguesLink::AsAFolderOnTheWay},
};

struct ColleaguesFile {
    std::string folder;  // nobody's own folder
    std::string file;    // nobody's file in it
    std::string link;    // nobody's link
    std::string chosen;  // the path the user names
    bool ok = false;
};

// Plants nobody's file `name` holding `contents`, and nobody's link, for the case.
inline ColleaguesFile plantColleaguesFile(const PlantingTree& tree, const ColleaguesLinkCase& c,
                                          const std::string& name, const std::string& contents) {
    ColleaguesFile f;
    f.folder = tree.base + "/colleague";
    f.file = f.folder + '/' + name;
    const std::string shared = c.groupFolder ? tree.shared : tree.open;
    const bool toFile = c.link == ColleaguesLink::ToTheFile;
    f.link = shared + (toFile ? '/' + name : std::string("/project"));
    f.chosen = toFile ? f.link : f.link + '/' + name;
    if (::mkdir(f.folder.c_str(), 0755) != 0 || ::chown(f.folder.c_str(), kNobody, kNobody) != 0)
        return f;
    const std::string target = toFile ? f.file : f.folder;
    f.ok = asNobody([&] {
               std::ofstream(f.file, std::ios::binary) << contents;
               return ::symlink(target.c_str(), f.link.c_str()) == 0 ? 0 : 1;
           }) == 0;
    return f;
}

// Whether the kernel lets the user follow nobody's link of the case: not in root's folder open to
// all where fs.protected_symlinks is set (a link in a sticky folder open to all is followed only
// by its owner, or where the folder's owner made it).
inline bool kernelFollows(const ColleaguesLinkCase& c) {
    if (c.groupFolder) return true;
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int on = 0;
    return !(setting >> on) || on == 0;
}

}  // namespace kalv::test
