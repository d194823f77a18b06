#!/usr/bin/env bash
# Sets up, builds, registers the library and starts the program (under xvfb-run when there is
# no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only what building and running the program needs; the test command installs the rest.
"$root/scripts/setup.sh"
build=${KALV_BUILD_DIR:-$root/build}
# A fresh tree is configured without the tests and the benchmarks, whose packages the program
# does not need; a tree configured before (by scripts/build.sh or scripts/test.sh) keeps them.
fresh=()
[ -f "$build/CMakeCache.txt" ] || fresh=(-DKALV_BUILD_TESTS=OFF -DKALV_BUILD_BENCH=OFF)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KALV_BUILD_TYPE:-RelWithDebInfo} \
    "${fresh[@]}" >/dev/null
# The program with everything it loads or reads at run time (the target kalveno_runtime, on
# which it depends), and the tools that check worksheet data files and call the libraries.
cmake --build "$build" -j"$(nproc)" --target KALVENO4 kalveno-sheet kalvlib-call
bin=$build/bin
# A library that is missing or cannot be registered is named; the program still starts, usable
# apart from running the applications that need it.
"$root/scripts/register-libraries.sh" "$bin" || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$bin/KALVENO4" "$@"
fi
exec "$bin/KALVENO4" "$@"
