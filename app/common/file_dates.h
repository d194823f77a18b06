// The dates File Open shows of a data file.
#pragma once

#include <QString>

namespace kalv::app {

// The file's last access and last modification as date-and-time texts ("M/d/yyyy h:mm:ss AM"),
// into the two outputs; a path that cannot be read leaves both as they were.
void GetFileDates(const QString& path, QString& lastAccessed, QString& lastModified);

}  // namespace kalv::app
