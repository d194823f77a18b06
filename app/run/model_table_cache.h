// What the runs parse from a model-table file, kept for the runs after them. Every run still
// reads the file, as ReadModelTableFile reads it: opened and judged under the owner rule each
// time, so a copy refused since the last run is refused now. Only the parse, the slow part, is
// skipped, and only where the bytes read are those parsed last time: a file the user changed is
// computed with as it now is, whatever its size and times say.
//
//     static ModelTableCache<Tables> cache(QStringLiteral("MLTQMA.csv"), parseTables);
//     const Tables& tables = cache.tables();
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

#include "run/model_table_source.h"

namespace kalv::app {

template <class Tables>
class ModelTableCache {
  public:
    using Parse = Tables (*)(const QByteArray& bytes);
    ModelTableCache(QString name, Parse parse) : name_(std::move(name)), parse_(parse) {}

    // The tables of the file as it is now. Raises as ReadModelTableFile and the parse raise; a
    // file that does not parse is not kept.
    const Tables& tables() {
        QByteArray bytes = ReadModelTableFile(name_);
        if (!kept_ || kept_->bytes != bytes) {
            kept_.reset();
            Tables parsed = parse_(bytes);
            kept_.emplace(Kept{std::move(bytes), std::move(parsed)});
        }
        return kept_->tables;
    }

  private:
    struct Kept {
        QByteArray bytes;
        Tables tables;
    };
    QString name_;
    Parse parse_;
    std::optional<Kept> kept_;
};

}  // namespace kalv::app
