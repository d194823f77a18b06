#!/usr/bin/env bash
# The discovery of a test program's gtest suites (cmake/KalvSuiteTests.cmake) gives one test per
# suite that runs all of the suite's cases and nothing else, and stops where a listed case would
# fall outside every suite. Each case: a program's --gtest_list_tests output, and the tests'
# names and filters expected, or "fails".
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
check() {
    local what=$1 listing=$2 expected=$3
    printf '#!/bin/sh\nprintf %%b '"'"'%s'"'"'\n' "$listing" >"$work/program"
    chmod +x "$work/program"
    rm -f "$work/tests.cmake"
    local found
    if cmake -D TEST_EXECUTABLE="$work/program" -D TEST_PREFIX=f/ -D TEST_WORKING_DIR="$work" \
        -D CTEST_FILE="$work/tests.cmake" -P "$root/cmake/KalvSuiteTests.cmake" >/dev/null 2>&1; then
        found=$(sed -n 's/^add_test(\[==\[\([^]]*\)\]==\] .* \[==\[--gtest_filter=\([^]]*\)\]==\])$/\1 \2/p' \
            "$work/tests.cmake" | tr '\n' ';')
    else
        found=fails
    fi
    if [ "$found" != "$expected" ]; then
        echo "$what: found \"$found\", expected \"$expected\""
        failed=1
    fi
}

check "plain suites after gtest_main's line" \
    'Running main() from gtest_main.cc\nA.\n  One\n  Two\nBcd.\n  Three\n' \
    'f/A A.*;f/Bcd Bcd.*;'
check "parameters and types, with the values' comments" \
    'Each/P.\n  Case/0  # GetParam() = 1.5\n  Case/1  # GetParam() = (a, b)\nT/0.  # TypeParam = int\n  Case\n' \
    'f/Each/P Each/P.*;f/T/0 T/0.*;'
check "a suite of disabled cases is left out, as gtest leaves it out" \
    'DISABLED_Old.\n  Case\nNew.\n  DISABLED_Case\n  Case\nEach/DISABLED_P.\n  Case/0\n' \
    'f/New New.*;'
check "a case before any suite" '  Case\nA.\n  One\n' fails
check "a line that is neither suite nor case" 'A.\n  One\nsome message\n' fails
check "a suite line without its dot" 'A\n  One\n' fails

# The costs the tests declare, by which CTest starts the costliest first: the seconds an earlier
# run gave a suite (a name with a blank in it too), else its number of cases.
costs() {
    local what=$1 listing=$2 times=$3 expected=$4
    printf '#!/bin/sh\nprintf %%b '"'"'%s'"'"'\n' "$listing" >"$work/program"
    chmod +x "$work/program"
    printf '%b' "$times" >"$work/times.txt"
    rm -f "$work/tests.cmake"
    cmake -D TEST_EXECUTABLE="$work/program" -D TEST_PREFIX=f/ -D TEST_WORKING_DIR="$work" \
        -D CTEST_FILE="$work/tests.cmake" -D SUITE_TIMES="$work/times.txt" \
        -P "$root/cmake/KalvSuiteTests.cmake" >/dev/null 2>&1 || true
    local found
    found=$(sed -n 's/^    COST \(.*\))$/\1/p' "$work/tests.cmake" 2>/dev/null | tr '\n' ';')
    if [ "$found" != "$expected" ]; then
        echo "$what: found costs \"$found\", expected \"$expected\""
        failed=1
    fi
}
costs "no times: the cases' number" 'A.\n  One\n  Two\nB.\n  Three\n' '' '2;1;'
costs "an earlier run's seconds, else the cases' number" \
    'A.\n  One\n  Two\nB.\n  Three\nC/D.\n  Four\n' \
    'f/A 1 0.25\nf/C/D 2 41.5\nf/Bx 1 9\nf/A B 1 7\n' '0.25;1;41.5;'

if [ $failed -ne 0 ]; then exit 1; fi
echo "8 passed, 0 failed"
