#!/usr/bin/env bash
# Fails, naming each object file and the call, where an object of the system (library/,
# modelcalc/, platform/, app/, tools/) calls a function that opens, makes, renames, links,
# removes, re-modes, re-times or truncates a path, or starts a program (which may write any
# path), unless scripts/write-calls-allowed.txt lets the source file of that object make that
# call. The calls are read from what the compiler made
# (the object's undefined symbols), so no spelling of a call in the source hides it.
#
# Usage: check-write-calls.sh BUILD_DIR OBJECT_LIST [ALLOWED]
#   BUILD_DIR    the build tree, whose CMake layout gives each object's source file
#                (BUILD_DIR/DIR/CMakeFiles/TARGET.dir/PATH.o was compiled from DIR/PATH)
#   OBJECT_LIST  a file naming one object a line
#   ALLOWED      the allowances (scripts/write-calls-allowed.txt by default)
# NM names the nm to use (the build's own; nm by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR OBJECT_LIST [ALLOWED]" >&2; exit 2; }
build=$(cd "$1" && pwd)
list=$2
allowed=${3:-$root/scripts/write-calls-allowed.txt}
nm=${NM:-nm}

objects=()
while IFS= read -r object; do
    [ -n "$object" ] || continue
    # A precompiled header is listed among a target's objects but is none.
    [[ $object =~ \.(gch|pch)$ ]] && continue
    if [ ! -f "$object" ]; then
        echo "check-write-calls: $object is not built" >&2
        exit 1
    fi
    objects+=("$object")
done <"$list"
if [ ${#objects[@]} -eq 0 ]; then
    echo "check-write-calls: no objects listed in $list" >&2
    exit 1
fi

symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
# Each line: OBJECT:<spaces>U SYMBOL. An object nm cannot read fails the check.
printf '%s\n' "${objects[@]}" | xargs -d '\n' "$nm" -A -C --undefined-only >"$symbols"

awk -v build="$build/" -v allowed="$allowed" '
    # The calls that reach a path, each with the name an allowance gives it and what it does.
    function c_calls(names, what,   n, i, list) {
        n = split(names, list, " ")
        for (i = 1; i <= n; i++) c_what[list[i]] = what
    }
    function row(key, pattern, what) {
        rows++; row_key[rows] = key; row_pattern[rows] = pattern; row_what[rows] = what
    }
    BEGIN {
        c_calls("open open64 openat openat64 fopen fopen64 freopen freopen64",
                "opens a path (to read or to write)")
        c_calls("creat creat64 mkdir mkdirat mkfifo mkfifoat mknod mknodat mkstemp mkstemp64 " \
                "mkostemp mkostemp64 mkstemps mkstemps64 mkostemps mkostemps64 mkdtemp " \
                "tmpfile tmpfile64", "makes a file or folder at a path")
        c_calls("rename renameat renameat2 link linkat symlink symlinkat",
                "gives a file a name by a path (a rename or a link)")
        c_calls("unlink unlinkat remove rmdir", "removes a path")
        c_calls("chmod lchmod fchmodat chown lchown fchownat setxattr lsetxattr removexattr " \
                "lremovexattr", "re-modes or re-owns a path")
        c_calls("truncate truncate64", "truncates a path")
        c_calls("utime utimes lutimes futimesat utimensat", "sets the times of a path")
        c_calls("syscall", "makes any system call by its number")
        c_calls("posix_spawn_file_actions_addopen", "opens a path for a program it starts")
        c_calls("system popen execl execle execlp execv execve execvp execvpe execveat fexecve " \
                "posix_spawn posix_spawnp", "starts a program, which may write any path")
        c_calls("bind", "may make a socket at a path")

        any = "\\(.*[^)]"
        row("std::filebuf::open", "^std::basic_(filebuf|ifstream)<.*>::(open|basic_ifstream)" any,
            "opens a path as a stream (to read or to write)")
        row("std::ofstream", "std::basic_ofstream<", "a file stream that writes a path")
        row("std::fstream", "std::basic_fstream<", "a file stream that writes a path")
        fs = "^std::(experimental::)?filesystem::(v1::)?(__cxx11::)?"
        row("std::filesystem", fs "(create_directory|create_directories|create_directory_symlink|" \
            "create_hard_link|create_symlink|copy|copy_file|copy_symlink|remove|remove_all|" \
            "rename|resize_file|permissions)\\(",
            "makes, copies, renames, removes or re-modes a path")
        row("std::filesystem", fs "last_write_time\\(.*(time_point|file_time_type)",
            "sets the times of a path")
        row("QFile", "^QFile::(QFile\\(QString|setFileName\\(|open\\(QFlags<QIODeviceBase)",
            "a QFile on a path (opened to read or to write)")
        row("QFile::change", "^Q(File|FileDevice)::(remove|rename|copy|link|moveToTrash|resize|" \
            "setPermissions)\\(", "removes, renames, copies, links, truncates or re-modes a path")
        row("QDir::change", "^QDir::(mkdir|mkpath|remove|removeRecursively|rename|rmdir|rmpath)\\(",
            "makes, removes or renames a path")
        row("QSaveFile", "^QSaveFile::", "writes a path")
        row("QTemporaryFile", "^QTemporaryFile::", "makes a file at a path")
        row("QTemporaryDir", "^QTemporaryDir::", "makes a folder at a path")
        row("QLockFile", "^QLockFile::", "makes a lock file at a path")
        row("QSettings", "^QSettings::QSettings\\(", "settings written to a path")
        row("QPdfWriter", "^QPdfWriter::QPdfWriter\\(QString", "a PDF written to a path")
        row("QPrinter::setOutputFileName", "^QPrinter::setOutputFileName\\(",
            "a printout written to a path")
        row("QImage::save", "^Q(Image|Pixmap|Picture)::save\\(QString", "an image written to a path")
        row("QImageWriter", "^QImageWriter::(QImageWriter\\(QString|setFileName\\()",
            "an image written to a path")
        row("QTextDocumentWriter",
            "^QTextDocumentWriter::(QTextDocumentWriter\\(QString|setFileName\\()",
            "a document written to a path")
        row("QProcess", "^QProcess::(start|startDetached|startCommand|execute)\\(",
            "starts a program, which may write any path")
        row("QProcess::setStandardOutputFile",
            "^QProcess::setStandard(Output|Error)File\\(", "a program'"'"'s output written to a path")

        # The allowances: SOURCE CALL[,CALL...] REASON; "*" lets the source make every call.
        while ((getline line < allowed) > 0) {
            if (line ~ /^[ \t]*(#|$)/) continue
            n = split(line, field, /[ \t]+/)
            if (n < 3) {
                print "check-write-calls: " allowed ": an allowance without its reason: " line
                bad = 1
                continue
            }
            k = split(field[2], keys, ",")
            for (i = 1; i <= k; i++) allow[field[1] SUBSEP keys[i]] = 1
        }
        close(allowed)
    }
    # BUILD_DIR/DIR/CMakeFiles/TARGET.dir/PATH.o, with ".." written "__", is DIR/PATH.
    function source_of(object,   rest, n, i, part, depth, out) {
        if (index(object, build) != 1) return object
        rest = substr(object, length(build) + 1)
        if (!sub(/CMakeFiles\/[^\/]*\.dir\//, "", rest)) return object
        sub(/\.o$/, "", rest)
        n = split(rest, part, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (part[i] == "__") { if (depth > 0) depth-- }
            else if (part[i] != ".") out[++depth] = part[i]
        }
        rest = out[1]
        for (i = 2; i <= depth; i++) rest = rest "/" out[i]
        return rest
    }
    {
        at = index($0, ".o:")
        if (at == 0) next
        object = substr($0, 1, at + 1)
        symbol = substr($0, at + 3)
        sub(/^[ \t]*U[ \t]+/, "", symbol)
        # The fortified forms of the same calls.
        plain = symbol
        if (plain ~ /^__(open|open64|openat|openat64)_2$/) { plain = substr(plain, 3); sub(/_2$/, "", plain) }
        key = ""
        if (plain in c_what) { key = plain; what = c_what[plain] }
        else for (i = 1; i <= rows && key == ""; i++)
            if (symbol ~ row_pattern[i]) { key = row_key[i]; what = row_what[i] }
        if (key == "") next
        source = source_of(object)
        if ((source SUBSEP key) in allow || (source SUBSEP "*") in allow) next
        # One finding an object and a kind of call, naming each symbol of the kind it calls.
        found = source SUBSEP object SUBSEP key
        if (!(found in calls)) { order[++findings] = found; kind[found] = what }
        else calls[found] = calls[found] ", "
        calls[found] = calls[found] symbol
    }
    END {
        for (i = 1; i <= findings; i++) {
            split(order[i], part, SUBSEP)
            printf "%s (%s): calls %s [%s: %s]\n", part[1], part[2], calls[order[i]], part[3],
                kind[order[i]]
        }
        exit bad || findings > 0
    }
' "$symbols" || {
    echo "check-write-calls: the objects above reach a path other than through the walk" \
        "(platform/include/kalv/platform/write_target.h), or the allowances in $allowed" \
        "do not list them" >&2
    exit 1
}
