#!/usr/bin/env bash
# Sets up, builds, registers the library and starts the program (under xvfb-run when there is
# no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${KALV_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KALV_BUILD_TYPE:-RelWithDebInfo} >/dev/null
# The program and the libraries it loads; the tests are scripts/test.sh's business.
cmake --build "$build" -j"$(nproc)" --target KALVENO4
bin=$build/bin
# A library that cannot be registered leaves the program usable apart from running applications.
"$root/scripts/register-libraries.sh" "$bin" || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$bin/KALVENO4" "$@"
fi
exec "$bin/KALVENO4" "$@"
