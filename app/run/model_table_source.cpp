/*
 * Reads a model-table file from the program folder, and from the shipped folder only when the
 * program folder has no copy. Each copy is read under the owner rule, and a copy that is refused
 * raises PathFileAccess with the refusal's finding and advice.
 */
#include "run/model_table_source.h"

#include "common/run_error.h"
#include "common/save/write_target.h"
#include "common/text_file.h"
#include "kalv/platform/path_walk.h"
#include "program/folders.h"
#include "program/globals.h"
#include "run/run_messages.h"

namespace kalv::app {

namespace {

QByteArray bytesUnlessRefused(const QString& path, const QString& name) {
    const OwnFileRead read = readOwnFileUnlessRefused(path);
    if (!read.refusal) return read.bytes;
    throw RunError(err::PathFileAccess,
                   ModelTablesRefusedMessage(name, pathText(paths::RefusalFinding(*read.refusal)),
                                             pathText(paths::RefusalAdvice(*read.refusal))));
}

}  // namespace

QByteArray ReadModelTableFile(const QString& name) {
    const QString programFolder = globals().ProgramFolder;
    const QString shippedFolder = ShippedFolder();
    try {
        return bytesUnlessRefused(programFolder + name, name);
    } catch (const RunError& missing) {
        // The shipped copy is tried only when the program folder's copy was not found, a shipped
        // folder is known, and that folder differs from the program folder. So a refused or
        // unreadable program-folder copy is never replaced by the shipped one.
        if (missing.number() != err::FileNotFound || shippedFolder.isEmpty() ||
            withTrailingSlash(shippedFolder) == programFolder)
            throw;
        try {
            return bytesUnlessRefused(withTrailingSlash(shippedFolder) + name, name);
        } catch (const RunError& shipped) {
            // Neither folder holds a copy: the program folder's is the one missing.
            if (shipped.number() == err::FileNotFound || shipped.number() == err::PathNotFound)
                throw missing;
            throw;
        }
    }
}

}  // namespace kalv::app
