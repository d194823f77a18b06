#!/usr/bin/env bash
# Sets up, builds, registers the library and starts the program (under xvfb-run when there is
# no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
KALV_BUILD_DIR=$root/build "$root/scripts/build.sh"
bin=$root/build/bin
for lib in "$bin"/Kalvlib4.so "$bin"/KalvModelCalc.so; do
    [ -f "$lib" ] && "$bin/kalv-regsvr" "$lib" >/dev/null
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$bin/KALVENO4" "$@"
fi
exec "$bin/KALVENO4" "$@"
