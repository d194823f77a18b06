#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the format check,
# the whole suite, the library's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz harness for a short fixed time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"

export KALVENO_REGISTRY=$(mktemp -d)/registry
KALV_BUILD_DIR=$root/build "$root/scripts/build.sh"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 300)

KALV_BUILD_DIR=$root/build-sanitize KALV_BUILD_TYPE=Debug "$root/scripts/build.sh" \
    -DKALV_SANITIZE=ON -DKALV_BUILD_APP=OFF -DKALV_BUILD_BENCH=OFF
(cd "$root/build-sanitize" && ctest --no-tests=error -j"$(nproc)" --output-on-failure --timeout 600)

# 15 seconds of each method's fuzz harness (clang, into build-fuzz/).
KALV_FUZZ_BUILD_DIR=$root/build-fuzz "$root/scripts/fuzz.sh" -t 15
