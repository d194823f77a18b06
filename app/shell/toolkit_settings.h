// Where the toolkit keeps what its dialogs remember for the program (the file dialog's history
// and last folder, the colour dialog's custom colours): its settings of the user scope, which
// it would otherwise keep in "QtProject.conf" of $XDG_CONFIG_HOME, wherever that folder lies and
// whoever put a file or a link at that name, and write through a link there.
//
// They are kept in the program's own settings folder ($XDG_CONFIG_HOME/kalveno/, made where
// missing), where the walk finds it to be the user's own or root's, written by no other user (a
// group of its owner's alone is its owner's), on a disk that records owners; the toolkit reaches
// it through the folder held open, so that no later swap of a folder on the way leads it
// elsewhere. Where no such folder can be had, the dialogs keep nothing: they start where the
// program points them, and lose only what they would have remembered from an earlier dialog.
#pragma once

#include "common/owned_fd.h"

namespace kalv::app {

class ToolkitSettingsPlace {
  public:
    // Before the toolkit makes any of its settings.
    ToolkitSettingsPlace();
    ToolkitSettingsPlace(const ToolkitSettingsPlace&) = delete;
    ToolkitSettingsPlace& operator=(const ToolkitSettingsPlace&) = delete;

  private:
    OwnedFd folder_;  // held open for as long as the toolkit may write there
};

}  // namespace kalv::app
