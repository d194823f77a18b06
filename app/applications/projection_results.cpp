/*
 * Keeps one ProjectionRunResults per worksheet in a process-wide map keyed by the worksheet's
 * address. ProjectionResultsOf creates an empty entry on first use, while FindProjectionResults
 * only looks one up. DiscardProjectionResults erases the entry, so a later worksheet at the same
 * address starts without results.
 */
#include "applications/projection_results.h"

#include <map>
#include <memory>

namespace kalv::app {

namespace {

std::map<const Worksheet*, std::unique_ptr<ProjectionRunResults>>& projectionResultsStore() {
    static std::map<const Worksheet*, std::unique_ptr<ProjectionRunResults>> s;
    return s;
}

}  // namespace

ProjectionRunResults& ProjectionResultsOf(const Worksheet& ws) {
    auto& slot = projectionResultsStore()[&ws];
    if (!slot) slot = std::make_unique<ProjectionRunResults>();
    return *slot;
}

const ProjectionRunResults* FindProjectionResults(const Worksheet& ws) {
    const auto it = projectionResultsStore().find(&ws);
    return it == projectionResultsStore().end() ? nullptr : it->second.get();
}

void DiscardProjectionResults(const Worksheet* ws) { projectionResultsStore().erase(ws); }

}  // namespace kalv::app
