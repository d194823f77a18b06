// Whether a case that cannot have what it needs fails or skips. Where a case cannot be run, it
// skips and says why; under continuous integration (CI=true) every case must run, so it fails
// instead. The suite's pass as an ordinary user (scripts/test.sh runs it beside root's, with
// KALV_TESTS_WITHOUT_ROOT=true) expects none of what only root has: another user's identity,
// mounts, groups of the test's own. There the cases that need them skip also under CI=true; the
// signal holds only for a process that is not root, so root's pass still fails where a case of
// root's cannot run.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kalv::test {

// Whether the test runs as root, who may take another user's identity in a child.
inline bool runningAsRoot() { return ::geteuid() == 0; }

// Whether the tests run under continuous integration.
inline bool underContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Whether an ordinary user runs the suite on purpose, knowing that what needs root skips.
inline bool withoutRootOnPurpose() {
    const char* without = std::getenv("KALV_TESTS_WITHOUT_ROOT");
    return !runningAsRoot() && without && std::string(without) == "true";
}

// Whether a case that cannot have what only root has (a mount, a group of its own, another
// user's identity) must fail rather than skip.
inline bool rootsFixturesRequired() {
    return underContinuousIntegration() && !withoutRootOnPurpose();
}

}  // namespace kalv::test

// Ends the case where the process is not root: skipped, saying `why`, except under continuous
// integration outside the ordinary user's pass, where it fails.
#define KALV_REQUIRE_ROOT(why)                                          \
    do {                                                                \
        if (!::kalv::test::runningAsRoot()) {                           \
            if (::kalv::test::rootsFixturesRequired()) FAIL() << (why); \
            GTEST_SKIP() << (why);                                      \
        }                                                               \
    } while (false)
