#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $KALV_FUZZ_BUILD_DIR) and runs the harness of every method, or of the methods
# named, for SECONDS each, several at a time, each in a temporary folder of its own (the methods
# write "output.res" there). Every harness starts from the benchmark cases of its method
# (bench/cases/METHOD*.case) and the kept findings (fuzz/regressions/METHOD/).
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-c CORPUS] [METHOD...]
#
# -t  time per harness (default 15 s); -j  harnesses at a time (default: the processors);
# -c  a folder that keeps each method's corpus (CORPUS/METHOD) from one run to the next, so that
#     long runs build on one another (default: a temporary corpus).
# An input that crashes, hangs or breaks the sanitizers is left in build-fuzz/findings/METHOD/
# with the call it makes beside it (METHOD.case); the script then fails. Keep such an input in
# fuzz/regressions/METHOD/ once the fault is mended: tests/fuzz replays every file there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALV_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=15
jobs=$(nproc)
corpus=""
while getopts "t:j:c:" opt; do
    case $opt in
        t) seconds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        c) corpus=$(realpath -m "$OPTARG") ;;
        *) echo "usage: scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-c CORPUS] [METHOD...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKALV_FUZZ=ON -DKALV_BUILD_APP=OFF \
    -DKALV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_harnesses

if [ $# -gt 0 ]; then
    methods=("$@")
else
    mapfile -t methods < <(sed -n 's/^KALV_METHOD([0-9]*, *\([A-Z0-9]*\),.*/\1/p' \
        "$root/library/include/kalvlib4/methods.def")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/findings
rm -rf "$findings"
mkdir -p "$findings"

export root build seconds work corpus findings
run_one() {
    local m=$1
    local fuzzer=$build/bin/fuzz_$m
    [ -x "$fuzzer" ] || { echo "$m: no harness fuzz_$m" >&2; return 1; }
    local seeds=$work/seeds/$m dir=$work/run/$m out=$findings/$m
    local kept=${corpus:+$corpus/$m}
    kept=${kept:-$work/corpus/$m}
    mkdir -p "$seeds" "$dir" "$out" "$kept"
    for c in "$root"/bench/cases/"$m".case "$root"/bench/cases/"$m"_*.case; do
        [ -f "$c" ] && "$build/bin/kalv-fuzz-case" seed "$c" "$seeds/$(basename "$c" .case)"
    done
    if [ -d "$root/fuzz/regressions/$m" ]; then
        find "$root/fuzz/regressions/$m" -type f ! -name "*.expect" -exec cp {} "$seeds/" \;
    fi
    local status=0
    (cd "$dir" && "$fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
        -dict="$root/fuzz/values.dict" -print_final_stats=1 -artifact_prefix="$out/" \
        "$kept" "$seeds" >"$out/log.txt" 2>&1) ||
        status=$?
    local found
    found=$(find "$out" -type f ! -name log.txt ! -name '*.case' | head -1)
    if [ $status -ne 0 ] || [ -n "$found" ]; then
        echo "$m: FAULT (exit $status)"
        grep -E "ERROR|runtime error|fuzz_entry:|SUMMARY" "$out/log.txt" | head -5 | sed 's/^/    /'
        if [ -n "$found" ]; then
            "$build/bin/kalv-fuzz-case" show "$m" "$found" >"$found.case" || true
            echo "    input: $found (the call: $found.case)"
        fi
        return 1
    fi
    echo "$m: $(grep -oE 'cov: [0-9]+' "$out/log.txt" | tail -1), \
$(grep -E '^stat::number_of_executed_units' "$out/log.txt" | grep -oE '[0-9]+$') runs"
    rm -rf "$out"
}
export -f run_one

if printf '%s\n' "${methods[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}; then
    echo "fuzz.sh: no faults in ${#methods[@]} harnesses of ${seconds} s"
else
    echo "fuzz.sh: faults found; see $findings" >&2
    exit 1
fi
