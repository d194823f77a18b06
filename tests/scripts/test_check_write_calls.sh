#!/usr/bin/env bash
# The check of write calls (scripts/check-write-calls.sh) names each case object that writes a
# path with the call its source line says, passes those that reach a path only through the walk,
# lets each listed source file make only its listed calls, and is given the system's objects
# and no others.
# Usage: test_check_write_calls.sh CASE_OBJECTS SYSTEM_OBJECTS BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cases=$1
system=$2
build=$3
check=$root/scripts/check-write-calls.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

declare -A object_of
while IFS= read -r object; do
    [[ $object =~ \.o$ ]] || continue
    name=$(basename "$object" .cpp.o)
    object_of[$name]=$object
done <"$cases"
[ ${#object_of[@]} -gt 0 ] || { echo "no case objects in $cases"; exit 1; }

# The call a case must be named with, from its line in the case sources.
expected_call() {
    sed -n "s|.*defined(WRITE_CASE_$1)  // \(.*\)\$|\1|p" "$root"/tests/scripts/write_calls*_cases.cpp
}

# Lays out the case objects given as "CASE AS" pairs where a build tree's CMake layout puts the
# object of a source file (AS: DIR/CMakeFiles/TARGET.dir/PATH.o for DIR/PATH), runs the check on
# them, and leaves its findings in $tmp/found and its exit status in $status.
check_laid_out() {
    local tree=$tmp/tree list=$tmp/list
    rm -rf "$tree"
    : >"$list"
    while [ $# -gt 0 ]; do
        mkdir -p "$(dirname "$tree/$2")"
        cp "${object_of[$1]}" "$tree/$2"
        echo "$tree/$2" >>"$list"
        shift 2
    done
    status=0
    "$check" "$tree" "$list" </dev/null >"$tmp/found" 2>"$tmp/said" || status=$?
}
named() { grep -qF "$1 (" "$tmp/found" && grep -F "$1 (" "$tmp/found" | grep -qF "[$2: "; }

# Every case as a file of the program that the allowances do not list.
pairs=()
for name in "${!object_of[@]}"; do
    pairs+=("$name" "app/CMakeFiles/kalveno_edit.dir/edit/$name.cpp.o")
done
check_laid_out "${pairs[@]}"
[ "$status" -eq 1 ] && pass || fail "the check passed the cases that write (status $status)"
for name in "${!object_of[@]}"; do
    call=$(expected_call "$name")
    if [ -z "$call" ]; then
        fail "$name: no expected call on its line"
    elif [ "$call" = nothing ]; then
        grep -qF "app/edit/$name.cpp (" "$tmp/found" && fail "$name was named:" \
            "$(grep -F "app/edit/$name.cpp (" "$tmp/found")" || pass
    else
        named "app/edit/$name.cpp" "$call" && pass || fail "$name not named with $call"
    fi
done

# What reaches a path only through the walk passes alone.
for name in only_the_walk in_memory_then_the_walk; do
    [ -n "${object_of[$name]:-}" ] || continue
    check_laid_out "$name" "app/CMakeFiles/kalveno_edit.dir/edit/$name.cpp.o"
    [ "$status" -eq 0 ] && pass || fail "$name failed the check: $(cat "$tmp/found" "$tmp/said")"
done

# An allowance holds for its source file and its calls, nothing beside them: CASE, the object's
# place in a build tree, the source it stands for, and whether the check names it.
while read -r name as source verdict; do
    check_laid_out "$name" "$as"
    call=$(expected_call "$name")
    case $verdict in
    passes) [ "$status" -eq 0 ] && pass || fail "$name as $source was named: $(cat "$tmp/found")" ;;
    named) named "$source" "$call" && pass || fail "$name as $source not named with $call" ;;
    esac
done <<'EOF'
openat_read_write app/CMakeFiles/kalveno_common.dir/common/text_file.cpp.o app/common/text_file.cpp passes
unlink app/CMakeFiles/kalveno_common.dir/common/text_file.cpp.o app/common/text_file.cpp named
openat_read_write app/CMakeFiles/kalveno_common.dir/common/status_line.cpp.o app/common/status_line.cpp named
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/old_contents_copies.cpp.o app/common/save/old_contents_copies.cpp passes
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/new_writer.cpp.o app/common/save/new_writer.cpp named
unlink app/CMakeFiles/kalveno_common.dir/common/save/helper_files.cpp.o app/common/save/helper_files.cpp named
unlink tools/kalvlib-call/CMakeFiles/kalvlib-call.dir/__/__/platform/src/path_walk.cpp.o platform/src/path_walk.cpp passes
unlink library/CMakeFiles/kalvlib_core.dir/report/path_walk.cpp.o library/report/path_walk.cpp named
rename platform/CMakeFiles/kalv_platform.dir/src/write_target.cpp.o platform/src/write_target.cpp passes
rename platform/CMakeFiles/kalv_platform.dir/src/registry.cpp.o platform/src/registry.cpp named
EOF

# An object listed but not built fails the check.
echo "$tmp/missing.cpp.o" >"$tmp/list"
status=0
"$check" "$tmp" "$tmp/list" >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] && pass || fail "an object not built passed"

# The system's objects are those of its own folders, built here, and none of tests/, bench/ or
# fuzz/.
for dir in platform library modelcalc tools; do
    grep -q "^$build/$dir/" "$system" && pass || fail "no object of $dir/ in $system"
done
grep -E "^$build/(tests|bench|fuzz)/" "$system" && fail "objects of tests, benchmarks or fuzz \
harnesses in $system" || pass

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
