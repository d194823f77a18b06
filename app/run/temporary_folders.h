// The folders in which the program makes folders of its own for temporary files (a run's, a
// batch's, the toolkit's runtime folder), and which of them serve.
//
// A folder serves when the process can open it and no one else can swap what the process makes
// in it: a folder that others may write without the sticky bit, or that belongs to another user
// (root apart), lets them rename a folder of the process's own and put a link in its place.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/owned_fd.h"

namespace kalv::app {

// $TMPDIR as the user set it; nullopt where it was not set. It is read here, not from the
// environment, since start-up may give the toolkit a stand-in for it (below).
std::optional<QString> TemporaryFolderVariable();
// Sets $TMPDIR to `standIn` for the process and what it starts, keeping the user's value for
// TemporaryFolderVariable.
void StandInForTemporaryFolderVariable(const char* standIn);

// The user's own folder for temporary files: $XDG_CACHE_HOME/kalveno, else ~/.cache/kalveno;
// empty when there is no home.
QString OwnTemporaryFolder();

// The folders for temporary files in the order they are tried: the folder $TMPDIR names (an
// absolute path), "/tmp", then the user's own.
QStringList TemporaryFolderOrder();

// The folder opened for making folders in it (the user's own is made, readable by the user
// alone, when missing): its descriptor, or none with errno set and `why` saying why it does not
// serve (the system's reason; EPERM and who else may swap what is made in it).
OwnedFd OpenTemporaryFolder(const QString& folder, QString& why);

// The first folder of the order that serves and that the process may make folders in; empty
// when none does.
QString FirstServingTemporaryFolder();

}  // namespace kalv::app
