#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need (clang with its
# runtime libraries for the sanitizer build and the fuzz harnesses; llvm for the symbolizer of
# their reports; lld, the faster linker; git, whose list of the repository's files the format
# check reads; exfatprogs, exfat-fuse, ntfs-3g, dosfstools, fusefat and fuse3, with which the
# save tests make and mount the exFAT, NTFS and FAT disks that users save to).
set -euo pipefail
packages=(git cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6svg6 xvfb xauth fonts-dejavu-core
    fonts-liberation2 clang-format clang libclang-rt-14-dev llvm lld poppler-utils
    exfatprogs exfat-fuse ntfs-3g dosfstools fusefat fuse3)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
