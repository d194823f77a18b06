// Keeps a file's content and puts it back when it goes out of scope: a check of a data file must
// not change the user's list of recent files. Only a regular file of the user's own or root's is
// kept: anything else under the name (a pipe, which another user may have put there, would keep
// the read waiting; another user's list, which the tool would write back) is left as it is.
#pragma once

#include <QByteArray>
#include <QString>

#include "kalv/platform/path_walk.h"

namespace kalv::sheet {

class FileKept {
  public:
    explicit FileKept(QString path);
    ~FileKept();
    FileKept(const FileKept&) = delete;
    FileKept& operator=(const FileKept&) = delete;

  private:
    // Removes the file the check made in the folder held since the start.
    void removeMade() const;

    QString path_;
    QByteArray bytes_;
    bool absent_ = false;  // no file had the name: the check's list is removed
    bool kept_ = false;    // bytes_ holds the whole file
    // Where no file had the name, its folder, opened then: the file made since is removed from
    // that folder, wherever the name leads by the end.
    paths::Walked folder_;
};

}  // namespace kalv::sheet
