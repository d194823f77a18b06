#!/usr/bin/env bash
# Times KALVENO4 from process start until its main window has been shown: the program leaves as
# soon as the window is up when KALVENO_QUIT_WHEN_SHOWN is set, so the time of the whole process
# is an upper bound. Five runs with a fresh registry and settings (the first one also registers
# the library). The budget is 0.5 s a run.
#   scripts/startup-time.sh [path/to/KALVENO4]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath -m "${1:-$root/build/bin/KALVENO4}")
[ -x "$program" ] || { echo "no program at $program (build first: scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export KALVENO_REGISTRY=$work/registry XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export KALVENO_QUIT_WHEN_SHOWN=1
worst=0
for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    (cd "$work" && "$program" >/dev/null 2>&1)
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    echo "run $run: ${ms} ms"
    [ "$ms" -gt "$worst" ] && worst=$ms
done
echo "slowest: ${worst} ms (budget 500 ms)"
[ "$worst" -le 500 ]
