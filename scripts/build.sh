#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KALV_BUILD_DIR) with Ninja: the tests and
# the benchmarks too, also in a tree the start command configured without them. Each test case
# runs in a process of its own unless the options given say otherwise (scripts/test.sh runs a
# process per gtest suite), also in a tree that test.sh configured before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALV_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KALV_BUILD_TYPE:-RelWithDebInfo} \
    -DKALV_BUILD_TESTS=ON -DKALV_BUILD_BENCH=ON -DKALV_TEST_PROCESS_PER_SUITE=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
