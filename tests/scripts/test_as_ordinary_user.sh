#!/usr/bin/env bash
# scripts/as-ordinary-user.sh, run by root on a small checkout of its own: the command runs as a
# user made for it (a group of its own and the group "users", a home only it may enter, umask
# 002, a login's environment and what env gives), at the checkout's path, in a copy of the
# checkout and build/ that is all that user's own and 0700, without the other build trees; also
# where a folder above the checkout is closed to other users. The script ends as the command did
# and leaves no user, home or copy behind. Only root can make a user: elsewhere the test skips
# (exit 77), and fails under CI=true but in the ordinary user's pass, as the suite's cases that
# need root do (tests/support/required_fixtures.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "only root can make a user"
    [ "${CI:-}" = true ] && [ "${KALV_TESTS_WITHOUT_ROOT:-}" != true ] && exit 1
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
expect() {
    local what=$1 found=$2 expected=$3
    if [ "$found" != "$expected" ]; then
        echo "$what: found \"$found\", expected \"$expected\""
        failed=1
    fi
}

# A checkout at `at`: the script, a file, build/ and another build tree.
checkout() {
    local at=$1
    mkdir -p "$at/scripts" "$at/build" "$at/build-sanitize"
    cp "$root/scripts/as-ordinary-user.sh" "$at/scripts/"
    echo source >"$at/file.txt"
    echo built >"$at/build/program"
    echo other >"$at/build-sanitize/program"
    chmod 700 "$at"
}

# What the command saw, one fact a line.
look() {
    env SEEN=given "$1/scripts/as-ordinary-user.sh" env GIVEN=yes bash -c '
        id -u; id -gn; id -Gn | tr " " "\n" | sort | tr "\n" " "; echo
        [ "$(id -un)" = "$(id -gn)" ] && echo "a group of its own"
        echo "$HOME"; stat -c "%U %a" "$HOME"; umask; pwd
        stat -c "%U %G %a" .; stat -c "%U %G" file.txt build/program
        ls -d build-* 2>/dev/null || echo "no other build tree"
        cat "$PWD/file.txt" "$PWD/build/program"; echo "SEEN=${SEEN:-} GIVEN=${GIVEN:-}"
        exit 3' 2>&1 || echo "ended $?"
}

for where in "$work/open/checkout" "$work/closed/inner/checkout"; do
    checkout "$where"
    chmod 755 "$work" "$work/open" 2>/dev/null || true
    [ -d "$work/closed" ] && chmod 700 "$work/closed"
    seen=$(look "$where")
    uid=$(sed -n 1p <<<"$seen")
    user=$(sed -n 2p <<<"$seen")
    expect "$where: the user" "$([ "$uid" -ne 0 ] && echo ordinary)" ordinary
    expect "$where: groups" "$(sed -n 3p <<<"$seen")" "$(printf '%s\n' "$user" users | sort | tr '\n' ' ')"
    expect "$where: own group" "$(sed -n 4p <<<"$seen")" "a group of its own"
    home=$(sed -n 5p <<<"$seen")
    expect "$where: home" "$(sed -n 6p <<<"$seen")" "$user 700"
    expect "$where: umask" "$(sed -n 7p <<<"$seen")" "0002"
    expect "$where: folder" "$(sed -n 8p <<<"$seen")" "$where"
    expect "$where: checkout" "$(sed -n 9,11p <<<"$seen" | tr '\n' ' ')" \
        "$user $user 700 $user $user $user $user "
    expect "$where: other trees" "$(sed -n 12p <<<"$seen")" "no other build tree"
    expect "$where: contents" "$(sed -n 13,14p <<<"$seen" | tr '\n' ' ')" "source built "
    expect "$where: environment" "$(sed -n 15p <<<"$seen")" "SEEN= GIVEN=yes"
    expect "$where: exit status" "$(sed -n 16p <<<"$seen")" "ended 3"
    expect "$where: user removed" "$(getent passwd "$user" || echo gone)" gone
    expect "$where: home removed" "$([ -e "$home" ] || echo gone)" gone
done
exit $failed
