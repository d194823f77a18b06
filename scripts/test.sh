#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the format check,
# the whole suite (run by root: once more as an ordinary user), the library and the tools
# optimised as for the benchmarks (Release: warnings that only -O3 shows), the whole suite once
# more under AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz harness for a short
# fixed time.
#
# README.md gives the minutes of each stage on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Every stage runs as on a newcomer's machine: Debian and Ubuntu give each user a group of their
# own and umask 002, and a home that only its owner may enter. A test that depends on files
# being 0755/0644 or on the checkout being open to other users then fails here first. The
# checkout's mode comes back however the run ends.
umask 002
mode=$(stat -c %a "$root")
trap 'chmod "$mode" "$root"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 700 "$root"
# Each stage's name and the minutes since the start, so that a slow stage shows in the log.
stage() { echo "=== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
stage "packages and format check"
"$root/scripts/setup.sh" --tests
"$root/scripts/check-format.sh"

export KALVENO_REGISTRY=$(mktemp -d)/registry
stage "build"
# Optimised as the program is built, without the debug information that nothing here reads
# (it costs a fifth of the compiling and most of the linking). A test program's start costs more
# than most of its cases take, so the cases of each gtest suite run in one process, a CTest test
# per suite (KALV_TEST_PROCESS_PER_SUITE; a build of one's own runs each case alone): every case
# still runs and is checked.
KALV_BUILD_DIR=$root/build "$root/scripts/build.sh" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DKALV_TEST_PROCESS_PER_SUITE=ON
stage "suite"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 300)
if [ "$(id -u)" -eq 0 ]; then
    stage "suite as an ordinary user"
    # The whole suite once more as a newcomer who is not root runs it: a throwaway user, in a
    # copy of the checkout and the build that is that user's own. The cases that need root or
    # another user skip there, saying why, also under CI=true (KALV_TESTS_WITHOUT_ROOT); every
    # other case must pass. Where the script itself runs as an ordinary user, the suite above
    # was that user's already.
    "$root/scripts/as-ordinary-user.sh" env ${CI:+"CI=$CI"} KALV_TESTS_WITHOUT_ROOT=true \
        QT_QPA_PLATFORM=offscreen bash -c 'export KALVENO_REGISTRY=$(mktemp -d)/registry &&
            cd build && ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 300'
fi

stage "Release library and tools"
# The library and the tools only: the whole tree at -O3 would cost as much as the build above.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKALV_BUILD_APP=OFF -DKALV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target Kalvlib4 KalvModelCalc kalv-regsvr \
    kalvlib-call kalv-modeltables corresponding-e0

stage "sanitizer build"
# Built with clang, whose instrumented code compiles in half the time of gcc's, unoptimised and
# with only the line tables (-g1) that a sanitizer's stack trace reads for its files and lines.
# LeakSanitizer leaves out only what third-party libraries keep until the process ends (the
# list in tests/), which it knows by their libraries' names; symbolizing every such stack cost
# more than most cases take, so a failed case is run once more with its reports symbolized.
# The build's test discovery runs the test programs too. As in the first suite, each gtest
# suite's cases run in one process, whose start and leak check at its end cost more under the
# sanitizers still: every case runs under both sanitizers and every process's leaks are reported.
# The list is read where a program ends with allocations left, also in a program that a test
# runs as another user, who may not enter the checkout: a copy that every user may read.
lists=$(mktemp -d)
chmod 755 "$lists"
cp "$root/tests/lsan-suppressions.txt" "$lists/"
suppress=suppressions=$lists/lsan-suppressions.txt
export LSAN_OPTIONS=$suppress:symbolize=0
# The first suite timed every suite, so the sanitizer suite starts the longest first: without
# their times a fresh tree starts the suites of most cases first, and a long suite of few cases
# may run last while the other core has nothing left to do. The times become the costs that the
# sanitizer tree's suite tests declare (KALV_SUITE_TIMES), which CTest orders by. Where the first
# tree ran each case alone (a build of one's own), a suite's time is the sum of its cases' times:
# a case's name is "FOLDER/Suite.Case" (a parameter may follow, with blanks and dots in it), a
# suite's everything before the first dot. CTest's times' file lists a name, its runs and its
# time (a name that never ran has no time).
costs=$root/build/Testing/Temporary/CTestCostData.txt
times=$root/build-sanitize/suite-times.txt
mkdir -p "$root/build-sanitize"
rm -f "$times"
if [ -f "$costs" ]; then
    awk '/^---$/ { exit }
        NF >= 3 && $(NF - 1) > 0 {
            name = $1
            for (i = 2; i <= NF - 2; i++) name = name " " $i
            dot = index(name, ".")
            suite = dot > 0 ? substr(name, 1, dot - 1) : name
            total[suite] += $NF
        }
        END { for (suite in total) print suite, 1, total[suite] }' "$costs" \
        >"$times"
fi
CC=clang CXX=clang++ KALV_BUILD_DIR=$root/build-sanitize KALV_BUILD_TYPE=Debug \
    "$root/scripts/build.sh" -DKALV_SANITIZE=ON -DKALV_BUILD_APP=ON -DKALV_BUILD_BENCH=OFF \
    -DKALV_TEST_PROCESS_PER_SUITE=ON -DKALV_SUITE_TIMES="$times" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
stage "sanitizer suite"
(cd "$root/build-sanitize" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error -j"$(nproc)" \
    --output-on-failure --timeout 600) || {
    (cd "$root/build-sanitize" && LSAN_OPTIONS=$suppress QT_QPA_PLATFORM=offscreen \
        ctest --rerun-failed --output-on-failure --timeout 600) || true
    exit 1
}
unset LSAN_OPTIONS

stage "fuzz"
# 8 seconds of each method's fuzz harness (clang, into build-fuzz/): a smoke run that replays
# the kept findings and the benchmark cases; longer runs are scripts/fuzz.sh's.
KALV_FUZZ_BUILD_DIR=$root/build-fuzz "$root/scripts/fuzz.sh" -t 8
stage "done"
