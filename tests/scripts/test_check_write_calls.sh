#!/usr/bin/env bash
# The check of write calls (scripts/check-write-calls.sh) names each case object that writes a
# path with the call its source line says, by every name the check knows, passes those that reach
# a path only through the walk, lets each listed source file make only its listed calls, and is
# given the objects of every folder of the system and no others.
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

# The objects of the cases, by name, and the call each must be named with: from its line in the
# case sources, or, for a C function called by an object of its own (c_NAME), from
# write_calls_c_names.txt. (Builtins where they serve: the suite runs this on a loaded machine.)
declare -A object_of call_of c_case
while IFS= read -r object; do
    [[ $object =~ \.o$ ]] || continue
    name=${object##*/}
    object_of[${name%.cpp.o}]=$object
done <"$cases"
[ ${#object_of[@]} -gt 0 ] || { echo "no case objects in $cases"; exit 1; }
# Each "// as NAME" on a line of a case: a name the check must give a call of that case's object.
as_names=()
while IFS=$'\t' read -r what name value; do
    if [ "$what" = case ]; then call_of[$name]=$value; else as_names+=("$name"$'\t'"$value"); fi
done < <(awk '
    FNR == 1 { name = "" }
    match($0, /defined\(WRITE_CASE_[A-Za-z0-9_]+\)/) {
        name = substr($0, RSTART + 19, RLENGTH - 20)
        call = $0
        if (sub(/.*\) *\/\/ */, "", call)) print "case\t" name "\t" call
        next
    }
    /\/\/ as / && name != "" { as = $0; sub(/.*\/\/ as /, "", as); print "as\t" name "\t" as }
' "$root"/tests/scripts/write_calls*_cases.cpp)
while read -r name call; do
    c_case[$name]=1
    call_of[c_$name]=${call:-$name}
done < <(grep -v '^#' "$root/tests/scripts/write_calls_c_names.txt")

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
# Whether a call of the object laid out as AS is named NAME (a call the check knows by another
# name is shown "SYMBOL as NAME").
named_as() {
    local finding
    for finding in "${findings[@]}"; do
        [[ $finding == *" ($tmp/tree/$1): calls "* ]] || continue
        [[ $finding == *" as $2; "* || $finding == *" as $2 ["* ]] && return 0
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
    [ -n "${object_of[$name]:-}" ] || continue  # a Qt case, in a build without the program
    rows+=("$name $as $source $verdict")
    lay_out "$name" "$as"
done <<'EOF'
openat_read_write app/CMakeFiles/kalveno_common.dir/common/text_file.cpp.o app/common/text_file.cpp named
unlink tools/kalveno-sheet/CMakeFiles/kalveno-sheet.dir/__/__/app/common/text_file.cpp.o app/common/text_file.cpp named
openat_read_write app/CMakeFiles/kalveno_common.dir/common/status_line.cpp.o app/common/status_line.cpp named
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/old_contents_copies.cpp.o app/common/save/old_contents_copies.cpp named
open_flags_in_a_variable app/CMakeFiles/kalveno_common.dir/common/save/new_writer.cpp.o app/common/save/new_writer.cpp named
open_flags_in_a_variable app/CMakeFiles/kalveno_run.dir/run/run_report.cpp.o app/run/run_report.cpp named
filebuf_open tools/kalvlib-call/CMakeFiles/kalvlib-call.dir/main.cpp.o tools/kalvlib-call/main.cpp named
qfile_read_write app/CMakeFiles/kalveno_program.dir/program/folders.cpp.o app/program/folders.cpp named
unlink app/CMakeFiles/kalveno_common.dir/common/save/helper_files.cpp.o app/common/save/helper_files.cpp named
unlink tools/kalvlib-call/CMakeFiles/kalvlib-call.dir/__/__/platform/src/path_walk.cpp.o platform/src/path_walk.cpp passes
unlink library/CMakeFiles/kalvlib_core.dir/report/path_walk.cpp.o library/report/path_walk.cpp named
rename platform/CMakeFiles/kalv_platform.dir/src/write_target.cpp.o platform/src/write_target.cpp passes
rename platform/CMakeFiles/kalv_platform.dir/src/registry.cpp.o platform/src/registry.cpp named
EOF

# Every allowance: the calls it lists pass, and a call it does not list is named. Only the walk
# may make every call.
walk_files=" platform/src/path_walk.cpp platform/src/write_target.cpp "
declare -A case_of_call
for name in "${!call_of[@]}"; do
    [ -n "${object_of[$name]:-}" ] || continue
    call=${call_of[$name]}
    # Best a C function's own object, which calls nothing else.
    if [ "$name" = "c_$call" ] || [ -z "${case_of_call[$call]:-}" ]; then
        case_of_call[$call]=$name
    fi
done
laid=0
# Lays out the case CASE as the source file SOURCE, in a target of its own, whose row says
# VERDICT (passes or named).
lay_out_as() {
    laid=$((laid + 1))
    as="${2%%/*}/CMakeFiles/allowance$laid.dir/${2#*/}.o"
    rows+=("$1 $as $2 $3")
    lay_out "$1" "$as"
}
while read -r source calls _; do
    if [ "$calls" = '*' ]; then
        [[ $walk_files == *" $source "* ]] && pass || fail "$source is allowed every call"
        continue
    fi
    for call in ${calls//,/ }; do
        name=${case_of_call[$call]:-}
        if [ -z "$name" ]; then
            [[ $call == [Qq]* && -z "${object_of[qfile_read_write]:-}" ]] ||
                fail "no case calls $call, allowed to $source"
            continue
        fi
        lay_out_as "$name" "$source" passes
    done
    # A call not listed: a rename where the allowance lists a removal, else a removal.
    if [[ ,$calls, == *,unlink,* || ,$calls, == *,unlinkat,* ]]; then name=c_rename; else name=c_unlink; fi
    lay_out_as "$name" "$source" named
done < <(grep -Ev '^[[:space:]]*(#|$)' "$root/scripts/write-calls-allowed.txt")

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
# Each call a case names with "// as", named so.
for entry in "${as_names[@]}"; do
    name=${entry%%$'\t'*}
    as=${entry#*$'\t'}
    [ -n "${object_of[$name]:-}" ] || continue
    named_as "$edit/$name.cpp.o" "$as" && pass || fail "$name: no call named as $as"
done

# Every name the check knows is called by a case: a C function by an object of its own, the
# start of a C++ name on a line of a case ("// as"), unless that case's source is left out of
# this build (the Qt cases, without the program).
declare -A as_known c_known
for entry in "${as_names[@]}"; do as_known[${entry#*$'\t'}]=${entry%%$'\t'*}; done
while IFS=$'\t' read -r language key name; do
    if [ "$language" = c ]; then
        c_known[$name]=1
        [ -n "${c_case[$name]:-}" ] && pass || fail "no case calls $name"
    elif [ -z "${as_known[$name]:-}" ]; then
        fail "no case calls $name ($key)"
    fi
done < <("$check" --names)
# And each line of write_calls_c_names.txt is a C function the check knows, or names the one.
for name in "${!c_case[@]}"; do
    [ -n "${object_of[c_$name]:-}" ] || fail "c_$name is not among the case objects"
    [ -n "${c_known[${call_of[c_$name]}]:-}" ] || fail "${call_of[c_$name]} is no C function the check knows"
done

# The object of a unity build is the files its source includes, named together: an allowance
# of one of them lets none of its calls through, and one allowed file alone is that file.
unity=app/CMakeFiles/kalveno_common.dir/Unity
if [ -n "${object_of[rename]:-}" ]; then
    lay_out rename "$unity/unity_0_cxx.cxx.o"
    printf '/* generated */\n\n#include "%s"\n\n#include "%s"\n' \
        "$root/platform/src/write_target.cpp" "$root/app/common/text_file.cpp" \
        >"$tmp/tree/$unity/unity_0_cxx.cxx"
    lay_out rename "$unity/unity_1_cxx.cxx.o"
    printf '#include "%s"\n' "$root/platform/src/write_target.cpp" \
        >"$tmp/tree/$unity/unity_1_cxx.cxx"
    check_tree
    named "$unity/unity_0_cxx.cxx.o" \
        "platform/src/write_target.cpp + app/common/text_file.cpp (" rename && pass ||
        fail "a unity object of an allowed file and another was not named by both: ${findings[*]}"
    named "$unity/unity_1_cxx.cxx.o" "" "" &&
        fail "a unity object of one allowed file was named: ${findings[*]}" || pass
fi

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
    # Nor does the check pass without the C library's names.
    printf '%s\n' "${object_of[only_the_walk]}" >"$tmp/list"
    status=0
    LIBC=$tmp/missing.so "$check" "$tmp" "$tmp/list" </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] && pass || fail "the check passed without the C library's names"
fi

# The system's objects: every folder of the build tree where objects were built holds objects in
# the list, but those of tests, benchmarks and fuzz harnesses, none of whose objects are listed.
while IFS= read -r folder; do
    grep -q "^$folder/CMakeFiles/" "$system" && pass || fail "no object of ${folder#"$build"/} in $system"
done < <(find "$build" -mindepth 1 \( -path "$build/tests" -o -path "$build/bench" -o \
    -path "$build/fuzz" \) -prune -o -path '*/CMakeFiles/*.dir/*.o' -print |
    sed 's|/CMakeFiles/.*||' | sort -u)
grep -E "^$build/(tests|bench|fuzz)/" "$system" && fail "objects of tests, benchmarks or fuzz \
harnesses in $system" || pass

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
