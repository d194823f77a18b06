#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need (the start command's,
# scripts/run.sh); with --tests also those that the tests, the sanitizer build and the fuzz
# harnesses need (the test command's, scripts/test.sh). Nothing is installed, and nothing asks
# for sudo, when every package is there.
#   scripts/setup.sh [--tests]
set -euo pipefail
# The compiler and build tools, Qt 6, and the virtual display and fonts the program is shown on
# where there is no screen (xvfb-run).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev
    libqt6svg6 xvfb xauth fonts-dejavu-core fonts-liberation2)
# git, whose list of the repository's files the format check reads; GoogleTest and Google
# Benchmark; clang with its runtime libraries for the sanitizer build and the fuzz harnesses;
# llvm for the symbolizer of their reports; lld, the faster linker of the large test programs;
# poppler-utils, with which the printing tests read PDF files back; exfatprogs, exfat-fuse,
# ntfs-3g, dosfstools, fusefat and fuse3, with which the save tests make and mount the exFAT,
# NTFS and FAT disks that users save to.
test_packages=(git libgtest-dev libgmock-dev libbenchmark-dev clang-format clang
    libclang-rt-14-dev llvm lld poppler-utils exfatprogs exfat-fuse ntfs-3g dosfstools fusefat
    fuse3)
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: scripts/setup.sh [--tests]" >&2
        exit 2
        ;;
esac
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
