#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the format check,
# the whole suite, the library and the tools optimised as for the benchmarks (Release: warnings
# that only -O3 shows), the whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz harness for a short fixed time.
#
# On a 2-core machine the stages take about: build 10.5 min and suite 0.5 min; Release library
# and tools 1 min; sanitizer build 10.5 min and suite 1.5 min (measured on two cores); fuzz
# build and harnesses 3.5 min: some 28 minutes in all, the limit being 30.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"

export KALVENO_REGISTRY=$(mktemp -d)/registry
KALV_BUILD_DIR=$root/build "$root/scripts/build.sh"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 300)

# The library and the tools only: the whole tree at -O3 would cost as much as the build above.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKALV_BUILD_APP=OFF -DKALV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target Kalvlib4 KalvModelCalc kalv-regsvr \
    kalvlib-call kalv-modeltables corresponding-e0

# LeakSanitizer leaves out only what third-party libraries keep until the process ends (the
# list in tests/); the build's test discovery runs the test programs too.
export LSAN_OPTIONS=suppressions=$root/tests/lsan-suppressions.txt
KALV_BUILD_DIR=$root/build-sanitize KALV_BUILD_TYPE=Debug "$root/scripts/build.sh" \
    -DKALV_SANITIZE=ON -DKALV_BUILD_APP=ON -DKALV_BUILD_BENCH=OFF
(cd "$root/build-sanitize" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 600)
unset LSAN_OPTIONS

# 15 seconds of each method's fuzz harness (clang, into build-fuzz/).
KALV_FUZZ_BUILD_DIR=$root/build-fuzz "$root/scripts/fuzz.sh" -t 15
