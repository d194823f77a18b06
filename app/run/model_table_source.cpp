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

QString findingOf(const paths::Refusal& refusal) {
    return pathText(paths::RefusalFinding(refusal));
}

}  // namespace

QByteArray ReadModelTableFile(const QString& name) {
    const QString programFolder = globals().ProgramFolder;
    const OwnFileRead own = readOwnFileUnlessRefused(programFolder + name);
    if (!own.refusal) return own.bytes;
    QString shipped, shippedWhy;
    const QString shippedFolder = ShippedFolder();
    if (!shippedFolder.isEmpty() && withTrailingSlash(shippedFolder) != programFolder) {
        shipped = withTrailingSlash(shippedFolder) + name;
        try {
            const OwnFileRead copy = readOwnFileUnlessRefused(shipped);
            if (!copy.refusal) return copy.bytes;
            shippedWhy = findingOf(*copy.refusal);
        } catch (const RunError& e) {
            shippedWhy = e.description();
        }
    }
    throw RunError(err::PathFileAccess,
                   ModelTablesRefusedMessage(name, findingOf(*own.refusal),
                                             pathText(paths::RefusalAdvice(*own.refusal)), shipped,
                                             shippedWhy));
}

}  // namespace kalv::app
