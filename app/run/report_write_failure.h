// A report file, or a folder for report files, that could not be written.
#pragma once

#include <QString>
#include <cstring>

#include "kalv/platform/path_walk.h"

namespace kalv::app {

struct ReportWriteFailure {
    QString file;    // the full path of the file
    int error = 0;   // the system's error number
    QString detail;  // what else the message should say, a sentence without its full stop
    // The system's text for the error ("No space left on device"), and the walk's for what is
    // no errno.
    QString reason() const {
        if (error == paths::kNotARegularFile) return QStringLiteral("Not a regular file");
        if (error == paths::kEntriesChangedMeanwhile)
            return QStringLiteral("Another user changed the folder's entries meanwhile");
        return QString::fromLocal8Bit(std::strerror(error));
    }
};

}  // namespace kalv::app
