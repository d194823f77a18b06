#!/usr/bin/env bash
# Fails, naming each file and line, where code of the system (library/, modelcalc/, platform/,
# app/, tools/; tests and benchmarks aside) opens a path for writing other than through the one
# walk that follows only the user's or root's links (platform/src/path_walk.cpp and
# write_target.cpp) or the program's save code built on the folders it opens
# (app/common/save/). What counts as opening a path for writing: open, openat or creat with
# O_CREAT, O_WRONLY, O_RDWR, O_APPEND or O_TRUNC; fopen with a mode that writes; std::ofstream
# and std::fstream; a QFile (or any device but a QBuffer) opened to write; QSaveFile; and the
# target of a rename or a link (rename, renameat, link, linkat, symlink, std::filesystem's and
# QFile's renames, copies and links). It reads the sources' spelling, so it names the line of the
# plainest spellings only; check-write-calls.sh judges what the compiler made of every spelling.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

allowed='^(platform/src/path_walk\.cpp|platform/src/write_target\.cpp|app/common/save/[^/]+)$'

# The files named, else every source file of the system that git tracks.
files=()
if [ $# -gt 0 ]; then
    files=("$@")
else
    while IFS= read -r file; do
        [[ $file =~ $allowed ]] || files+=("$file")
    done < <(git ls-files -- library modelcalc platform app tools | grep -E '\.(cpp|h|hpp|cc)$')
fi
found=0

# A statement at a time (calls span lines), comments left out; each finding names the line the
# statement starts on.
awk '
    function report(what) { printf "%s:%d: %s\n", file, start, what; bad = 1 }
    function check(s,   receiver) {
        if (s ~ /(^|[^A-Za-z0-9_])(::)?(open|openat|open64|openat64)[ \t]*\(/ &&
            s ~ /O_(CREAT|WRONLY|RDWR|APPEND|TRUNC)/)
            report("opens a path for writing")
        if (s ~ /(^|[^A-Za-z0-9_])(::)?creat[ \t]*\(/) report("creates a file by its path")
        if (s ~ /fopen[ \t]*\([^;]*"[^"]*[wa+][^"]*"/) report("fopen for writing")
        if (s ~ /(^|[^A-Za-z0-9_])(std::)?(basic_)?(ofstream|fstream)([^A-Za-z0-9_]|$)/)
            report("a file stream that writes")
        if (s ~ /QSaveFile/) report("QSaveFile")
        if (s ~ /(QIODevice|QFile|QIODeviceBase)::(WriteOnly|ReadWrite|Append|Truncate)/) {
            receiver = s
            if (match(receiver, /[A-Za-z_][A-Za-z0-9_]*[ \t]*(\.|->)[ \t]*open[ \t]*\(/)) {
                receiver = substr(receiver, RSTART, RLENGTH)
                sub(/[ \t]*(\.|->).*/, "", receiver)
            } else receiver = ""
            if (receiver == "" || !(receiver in buffers)) report("a device opened to write")
        }
        if (s ~ /(^|[^A-Za-z0-9_.>])(::)?(rename|renameat|renameat2|link|linkat|symlink|symlinkat)[ \t]*\(/)
            report("names a file by a path (the target of a rename or link)")
        if (s ~ /(std::)?filesystem::(rename|copy|copy_file|copy_symlink|create_symlink|create_hard_link|create_directory_symlink)[ \t]*\(/)
            report("std::filesystem writes a path")
        if (s ~ /Q(File|Dir)::(rename|copy|link)[ \t]*\(|\.(rename|copy|link)[ \t]*\(/ && s ~ /Q(File|Dir)/)
            report("Qt renames, copies or links a path")
    }
    FNR == 1 {
        if (text != "") check(text)
        text = ""
        file = FILENAME
        delete buffers
        # QBuffers write memory, not a path.
        while ((getline line < file) > 0)
            if (match(line, /QBuffer[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
                name = substr(line, RSTART, RLENGTH)
                sub(/QBuffer[ \t]+/, "", name)
                buffers[name] = 1
            }
        close(file)
    }
    {
        line = $0
        sub(/\/\/.*$/, "", line)
        if (line ~ /^[ \t]*(#|\*|\/\*)/ || (text == "" && line ~ /^[ \t]*$/)) next
        if (text == "") start = FNR
        text = text " " line
        if (line ~ /[;{}][ \t]*$/) { check(text); text = "" }
    }
    END { if (text != "") check(text); exit bad }
' "${files[@]}" || found=1

if [ "$found" -ne 0 ]; then
    echo "check-write-opens: the places above open a path for writing other than through the" \
        "walk (platform/include/kalv/platform/write_target.h)" >&2
    exit 1
fi
