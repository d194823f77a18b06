/*
 * Turns the env layer's folder paths into QStrings through Qt's file-name decoding, leaving the
 * absolute-path rule to that layer.
 */
#include "common/environment_folders.h"

#include <QFile>

#include "kalv/platform/environment_folder.h"

namespace kalv::app {

QString EnvironmentFolder(const char* name) {
    return QFile::decodeName(env::AbsoluteFolder(name).c_str());
}

QString HomeFolder() { return QFile::decodeName(env::HomeFolder().c_str()); }

}  // namespace kalv::app
