/*
 * Keeps each worksheet's last MATCH results in one map keyed by the worksheet's address:
 * MatchResultsOf makes an entry on first use, FindMatchResults only looks one up, and
 * DiscardMatchResults erases it.
 */
#include "applications/match_results.h"

#include <map>
#include <memory>

namespace kalv::app {

namespace {

std::map<const Worksheet*, std::unique_ptr<MatchRunResults>>& matchResultsStore() {
    static std::map<const Worksheet*, std::unique_ptr<MatchRunResults>> s;
    return s;
}

}  // namespace

std::optional<double> MatchRunResults::LastValue(int h, int j, int t) const {
    // The row limit follows the layout the last call filled, so h = 20 yields a value after a
    // New-family run but none after a 19-row run.
    const int rows = LastFilledX ? kRowsX : kRows;
    if (h < 1 || h > rows || j < 1 || j > kColumns || t < 1 || t > kTables) return std::nullopt;
    return LastFilledX ? MatchTablesX[index(h, j, t, kRowsX)] : MatchTables[index(h, j, t, kRows)];
}

MatchRunResults& MatchResultsOf(const Worksheet& ws) {
    auto& slot = matchResultsStore()[&ws];
    if (!slot) slot = std::make_unique<MatchRunResults>();
    return *slot;
}

const MatchRunResults* FindMatchResults(const Worksheet& ws) {
    const auto it = matchResultsStore().find(&ws);
    return it == matchResultsStore().end() ? nullptr : it->second.get();
}

void DiscardMatchResults(const Worksheet* ws) { matchResultsStore().erase(ws); }

}  // namespace kalv::app
