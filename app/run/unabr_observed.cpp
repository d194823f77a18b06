/*
 * Scans QXMX from group 18 down and returns the first non-zero group.
 */
#include "run/unabr_observed.h"

namespace kalv::app {

int LastObservedGroup(const RealArray& QXMX) {
    for (int i = kUnabrGroups; i >= 1; --i) {
        if (QXMX(i) != 0) return i;
    }
    return 0;
}

}  // namespace kalv::app
