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

# The objects of the cases, by name, and the call each must be named with, from its line in the
# case sources. (Builtins where they serve: the suite runs this on a loaded machine.)
declare -A object_of call_of
while IFS= read -r object; do
    [[ $object =~ \.o$ ]] || continue
    name=${object##*/}
    object_of[${name%.cpp.o}]=$object
done <"$cases"
[ ${#object_of[@]} -gt 0 ] || { echo "no case objects in $cases"; exit 1; }
while read -r name call; do
    call_of[$name]=$call
done < <(sed -n 's|.*defined(WRITE_CASE_\([A-Za-z0-9_]*\)) *// \(.*\)$|\1 \2|p' \
    "$root"/tests/scripts/write_calls*_cases.cpp)

# Lays out the case CASE as AS, where a build tree's CMake layout puts the object of a source
# file (DIR/CMakeFiles/TARGET.dir/PATH.o for DIR/PATH).
lay_out() {
    mkdir -p "$tmp/tree/${2%/*}"
    cp "${object_of[$1]}" "$tmp/tree/$2"
}
# Runs the check on every object laid out, leaving its findings in the array `findings` and its
# exit status in $status, and clears the tree.
check_tree() {
    find "$tmp/tree" -name '*.o' >"$tmp/list"
    status=0
    "$check" "$tmp/tree" "$tmp/list" </dev/null >"$tmp/found" 2>"$tmp/said" || status=$?
    mapfile -t findings <"$tmp/found"
    rm -rf "$tmp/tree"
}
# Whether the object laid out as AS is named, as the source file SOURCE with the call CALL ("" for
# any source, any call).
named() {
    local finding
    for finding in "${findings[@]}"; do
        [[ $finding == *" ($tmp/tree/$1): "* && $finding == "$2"* && $finding == *"[$3"* ]] &&
            return 0
    done
    return 1
}

# Each case as a file of the program that the allowances do not list; and cases laid out as
# listed files and their neighbours, each allowance holding for its source file and its calls,
# nothing beside them. A row: the case, the object's place in a build tree, the source file it
# stands for and whether the check names it.
edit=app/CMakeFiles/kalveno_edit.dir/edit
rows=()
for name in "${!object_of[@]}"; do
    if [ "${call_of[$name]:-}" = nothing ]; then verdict=passes; else verdict=named; fi
    rows+=("$name $edit/$name.cpp.o app/edit/$name.cpp $verdict")
done
mkdir -p "$tmp/tree/$edit"
cp -t "$tmp/tree/$edit" "${object_of[@]}"
while read -r name as source verdict; do
    rows+=("$name $as $source $verdict")
    lay_out "$name" "$as"
done <<'EOF'
openat_read_write app/CMakeFiles/kalveno_common.dir/common/text_file.cpp.o app/common/text_file.cpp passes
unlink tools/kalveno-sheet/CMakeFiles/kalveno-sheet.dir/__/__/app/common/text_file.cpp.o app/common/text_file.cpp named
openat_read_write app/CMakeFiles/kalveno_common.dir/common/status_line.cpp.o app/common/status_line.cpp named
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/old_contents_copies.cpp.o app/common/save/old_contents_copies.cpp passes
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/new_writer.cpp.o app/common/save/new_writer.cpp named
unlink app/CMakeFiles/kalveno_common.dir/common/save/helper_files.cpp.o app/common/save/helper_files.cpp named
unlink tools/kalvlib-call/CMakeFiles/kalvlib-call.dir/__/__/platform/src/path_walk.cpp.o platform/src/path_walk.cpp passes
unlink library/CMakeFiles/kalvlib_core.dir/report/path_walk.cpp.o library/report/path_walk.cpp named
rename platform/CMakeFiles/kalv_platform.dir/src/write_target.cpp.o platform/src/write_target.cpp passes
rename platform/CMakeFiles/kalv_platform.dir/src/registry.cpp.o platform/src/registry.cpp named
EOF
check_tree
[ "$status" -eq 1 ] && pass || fail "the check passed objects that write a path (status $status)"
for row in "${rows[@]}"; do
    read -r name as source verdict <<<"$row"
    call=${call_of[$name]:-}
    if [ -z "$call" ]; then
        fail "$name: no expected call on its line"
    elif [ "$verdict" = passes ]; then
        named "$as" "" "" && fail "$name as $source named: $(grep -F "$as" "$tmp/found")" ||
            pass
    else
        named "$as" "$source ($tmp/tree/$as): " "$call: " && pass || fail "$name as $source not named with $call"
    fi
done

# What reaches a path only through the walk passes.
for name in only_the_walk in_memory_then_the_walk; do
    [ -z "${object_of[$name]:-}" ] || lay_out "$name" "$edit/$name.cpp.o"
done
check_tree
[ "$status" -eq 0 ] && pass || fail "the walk's cases failed the check: $(cat "$tmp/found" "$tmp/said")"

# An object listed but not built fails the check.
if [ -n "${object_of[only_the_walk]:-}" ]; then
    printf '%s\n' "${object_of[only_the_walk]}" "$tmp/missing.cpp.o" >"$tmp/list"
    status=0
    "$check" "$tmp" "$tmp/list" </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] && pass || fail "an object not built passed"
fi

# The system's objects are those of its own folders, built here, and none of tests/, bench/ or
# fuzz/.
for dir in platform library modelcalc tools; do
    grep -q "^$build/$dir/" "$system" && pass || fail "no object of $dir/ in $system"
done
grep -E "^$build/(tests|bench|fuzz)/" "$system" && fail "objects of tests, benchmarks or fuzz \
harnesses in $system" || pass

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
