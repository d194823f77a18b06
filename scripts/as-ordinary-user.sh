#!/usr/bin/env bash
# Runs a command as a newcomer who is not root would run it in a checkout of their own: a
# throwaway user made as Debian makes users (a group of its own, a home only it may enter),
# under umask 002, in a copy of the checkout and its build/ that is all that user's own (the
# other build trees, build-*, stay behind). The build's programs know their folders by the
# checkout's path, so the command runs in a mount namespace of its own where the copy is seen
# at that path, in place of the checkout; where a folder above it is closed to other users,
# the command sees an empty folder open to all in its place, leading only to the copy. The
# command starts with a login's environment (give it variables with env). The user, the user's
# home and the copy go when the command ends, however it ends; the script ends as the command
# did. Root only.
#
#   scripts/as-ordinary-user.sh COMMAND [ARG...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: scripts/as-ordinary-user.sh COMMAND [ARG...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "scripts/as-ordinary-user.sh: only root can make a user" >&2; exit 2; }

# The tests that read the user database through a group file of their own bound over
# /etc/group lose that binding when a change renames a new file into place: a change waits
# for them (tests/support/user_database_lock.h).
lock=/run/kalv-test-user-database.lock
name=kalvuser$$
# Debian's adduser also puts the user in the group "users"; useradd does as told.
if command -v adduser >/dev/null; then
    flock "$lock" adduser --quiet --disabled-password --gecos '' "$name"
else
    flock "$lock" useradd --create-home --user-group --groups users --shell /bin/bash "$name"
fi
trap 'flock "$lock" userdel --force --remove "$name" 2>/dev/null' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
home=$(getent passwd "$name" | cut -d: -f6)
chmod 700 "$home"
copy=$home/checkout
mkdir "$copy"
tar -C "$root" --exclude='./build-*' -cf - . | tar -C "$copy" -xpf -
chown -R "$name:$name" "$copy"
chmod 700 "$copy"

# In the namespace: the first folder on the checkout's path that other users may not enter
# becomes an empty one (tmpfs, 0755) holding only the way to the checkout, and the copy is
# bound at the checkout's path.
status=0
unshare --mount --propagation private -- bash -euc '
    root=$1 copy=$2 name=$3 home=$4
    shift 4
    folder=""
    IFS=/ read -ra parts <<<"${root#/}"
    for part in "${parts[@]::${#parts[@]}-1}"; do
        folder=$folder/$part
        if [ $(( $(stat -c %#a "$folder") & 1 )) -eq 0 ]; then
            mount -t tmpfs -o mode=0755 kalv-way "$folder"
            mkdir -p "$(dirname "$root")" "$root"
            break
        fi
    done
    mount --bind "$copy" "$root"
    cd "$root"
    exec setpriv --reuid="$name" --regid="$name" --init-groups -- env -i HOME="$home" \
        USER="$name" LOGNAME="$name" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin \
        LANG="${LANG:-C.UTF-8}" bash -c "umask 002 && exec \"\$@\"" bash "$@"
' bash "$root" "$copy" "$name" "$home" "$@" || status=$?
exit "$status"
