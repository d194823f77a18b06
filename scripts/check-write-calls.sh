#!/usr/bin/env bash
# Fails, naming each object file and the call, where an object of the system (library/,
# modelcalc/, platform/, app/, tools/) calls a function that opens, makes, renames, links,
# removes, re-modes, re-times or truncates a path, or starts a program (which may write any
# path), or finds a function by its name (which may be any of these), or loads code from a path,
# or moves where the system and the toolkit read and write (an environment variable, the
# toolkit's settings or plugin folders), unless
# scripts/write-calls-allowed.txt lets the source file of that object make that call. The calls
# are read from what the compiler made (the object's undefined symbols, weak ones among them), so
# no spelling of a call in the source hides it; a call of the C library is known by every name
# the C library gives it.
#
# Usage: check-write-calls.sh BUILD_DIR OBJECT_LIST [ALLOWED]
#   BUILD_DIR    the build tree, whose CMake layout gives each object's source file
#                (BUILD_DIR/DIR/CMakeFiles/TARGET.dir/PATH.o was compiled from DIR/PATH, the
#                object of a unity build from the files its source includes)
#   OBJECT_LIST  a file naming one object a line
#   ALLOWED      the allowances (scripts/write-calls-allowed.txt by default)
#        check-write-calls.sh --names
#   prints the names the check knows, one a line: "c" for a C function or "c++", the kind an
#   allowance names and the name (a C function's, or the start of a C++ one's with the arguments
#   of its templates left out), each after a tab.
# NM names the nm to use (the build's own; nm by default); LIBC the C library the objects are
# linked with (by default the one the compiler CXX, or c++, links).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The names the check knows, each with the kind an allowance names and what the call does. A
# C function is known by its name ("c": each name its own kind) and by the C library's other
# names of it; a C++ one by the start of its name with the arguments of its templates left out,
# up to a character that cannot go on a name.
known='
    function kind(key, what, names,   n, i, list) {
        n = split(names, list, "|")
        for (i = 1; i <= n; i++) {
            names_in_order[++named] = list[i]
            name_key[list[i]] = key == "c" ? list[i] : key
            name_what[list[i]] = what
            if (key == "c") c_name[list[i]] = 1
            else heads[head_of(list[i])] = heads[head_of(list[i])] "|" list[i]
        }
    }
    # A C++ name'"'"'s first part: its class or namespace (two of them under std::).
    function head_of(name,   head) {
        head = name
        sub(/[( ].*/, "", head)
        if (head ~ /^std::/) sub(/^std::/, "", head)
        sub(/::.*/, "", head)
        return (name ~ /^std::/ ? "std::" : "") head
    }
    BEGIN {
        kind("c", "opens a path (to read or to write)",
             "open|open64|openat|openat64|fopen|fopen64|freopen|freopen64|open_by_handle_at|" \
             "_IO_file_fopen|_IO_file_open|__open_nocancel|__nss_files_fopen|__nss_files_data_open|" \
             "setmntent")
        kind("c", "makes a file or folder at a path",
             "creat|creat64|mkdir|mkdirat|mkfifo|mkfifoat|mknod|mknodat|__xmknod|__xmknodat|" \
             "mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkstemps64|mkostemps|mkostemps64|" \
             "mkdtemp|tmpfile|tmpfile64")
        kind("c", "makes or opens a file by a name of its own (shared memory, a semaphore, a queue)",
             "shm_open|sem_open|mq_open")
        kind("c", "gives a file a name by a path (a rename or a link)",
             "rename|renameat|renameat2|link|linkat|symlink|symlinkat")
        kind("c", "removes a path", "unlink|unlinkat|remove|rmdir")
        kind("c", "re-modes or re-owns a path",
             "chmod|lchmod|fchmodat|chown|lchown|fchownat|setxattr|lsetxattr|removexattr|" \
             "lremovexattr")
        kind("c", "truncates a path", "truncate|truncate64")
        kind("c", "sets the times of a path", "utime|utimes|lutimes|futimesat|utimensat")
        kind("c", "mounts a file system on a path", "mount")
        kind("c", "makes any system call by its number", "syscall")
        kind("c", "opens a path for a program it starts", "posix_spawn_file_actions_addopen")
        kind("c", "starts a program, which may write any path",
             "system|popen|_IO_proc_open|execl|execle|execlp|execv|execve|execvp|execvpe|" \
             "execveat|fexecve|posix_spawn|posix_spawnp|wordexp")
        kind("c", "may make a socket at a path", "bind")
        kind("c", "finds a function by its name, which may be any of these", "dlsym|dlvsym")
        kind("c", "loads code from a path, which runs as the user", "dlopen|dlmopen")
        kind("c", "sets or clears an environment variable, which may move where the system and " \
             "the toolkit read and write (HOME, TMPDIR, XDG_*, KALVENO_*)",
             "setenv|putenv|unsetenv|clearenv")
        kind("c", "writes a login record into a file at a path", "updwtmp|updwtmpx")
        kind("c", "names the file of login records that later calls read and write",
             "utmpname|utmpxname")

        kind("std::filebuf::open", "opens a path as a stream (to read or to write)",
             "std::basic_filebuf::open|std::__basic_file::open|std::basic_ifstream")
        kind("std::ofstream", "a file stream that writes a path", "std::basic_ofstream")
        kind("std::fstream", "a file stream that writes a path", "std::basic_fstream")
        kind("std::filesystem", "makes, copies, renames, removes or re-modes a path",
             "std::filesystem::create_directory|std::filesystem::create_directories|" \
             "std::filesystem::create_directory_symlink|std::filesystem::create_hard_link|" \
             "std::filesystem::create_symlink|std::filesystem::copy|std::filesystem::copy_file|" \
             "std::filesystem::copy_symlink|std::filesystem::remove|std::filesystem::remove_all|" \
             "std::filesystem::rename|std::filesystem::resize_file|std::filesystem::permissions")
        kind("std::filesystem", "sets the times of a path",
             "std::filesystem::last_write_time(std::filesystem::path const&, std::chrono::time_point")
        kind("QFile", "a QFile on a path (opened to read or to write)",
             "QFile::QFile(QString|QFile::setFileName|QFile::open(QFlags")
        kind("QFile::change", "removes, renames, copies, links, truncates or re-modes a path",
             "QFile::remove|QFile::rename|QFile::copy|QFile::link|QFile::moveToTrash|" \
             "QFile::resize|QFile::setPermissions|QFileDevice::resize|QFileDevice::setPermissions")
        kind("QDir::change", "makes, removes or renames a path",
             "QDir::mkdir|QDir::mkpath|QDir::remove|QDir::removeRecursively|QDir::rename|" \
             "QDir::rmdir|QDir::rmpath")
        kind("QFileSystemModel", "makes or removes a path",
             "QFileSystemModel::mkdir|QFileSystemModel::remove|QFileSystemModel::rmdir")
        kind("QSaveFile", "writes a path", "QSaveFile")
        kind("QTemporaryFile", "makes a file at a path", "QTemporaryFile")
        kind("QTemporaryDir", "makes a folder at a path", "QTemporaryDir")
        kind("QLockFile", "makes a lock file at a path", "QLockFile")
        kind("QSettings", "settings written to a path", "QSettings::QSettings")
        kind("QPdfWriter", "a PDF written to a path", "QPdfWriter::QPdfWriter(QString")
        kind("QPrinter::setOutputFileName", "a printout written to a path",
             "QPrinter::setOutputFileName")
        kind("QImage::save", "an image written to a path",
             "QImage::save(QString|QPixmap::save(QString|QPicture::save(QString")
        kind("QImageWriter", "an image written to a path",
             "QImageWriter::QImageWriter(QString|QImageWriter::setFileName")
        kind("QTextDocumentWriter", "a document written to a path",
             "QTextDocumentWriter::QTextDocumentWriter(QString|QTextDocumentWriter::setFileName")
        kind("QProcess", "starts a program, which may write any path",
             "QProcess::start|QProcess::startDetached|QProcess::startCommand|QProcess::execute|" \
             "QProcess::open")
        kind("QProcess::setStandardOutputFile", "a program'"'"'s output written to a path",
             "QProcess::setStandardOutputFile|QProcess::setStandardErrorFile")
        kind("QFileDialog::saveFileContent", "writes bytes to the path the user chooses, itself",
             "QFileDialog::saveFileContent")
        kind("QLibrary", "loads code from a path, which runs as the user", "QLibrary")
        kind("QPluginLoader", "loads code from a path, which runs as the user", "QPluginLoader")
        kind("QCoreApplication::addLibraryPath",
             "names a folder the toolkit loads the code of its plugins from",
             "QCoreApplication::addLibraryPath|QCoreApplication::setLibraryPaths")
        kind("QSettings::setPath", "moves where the toolkit reads and writes settings",
             "QSettings::setPath")
        kind("QStandardPaths::setTestModeEnabled",
             "moves every folder where the toolkit reads and writes its files",
             "QStandardPaths::setTestModeEnabled")
        kind("qputenv", "sets an environment variable, which may move where the system and the " \
             "toolkit read and write (HOME, TMPDIR, XDG_*, KALVENO_*)", "qputenv")
        kind("qunsetenv", "clears an environment variable, which may move where the system and " \
             "the toolkit read and write (HOME, TMPDIR, XDG_*, KALVENO_*)", "qunsetenv")
        kind("QDesktopServices::openUrl",
             "opens a file or address in another program, which may write any path",
             "QDesktopServices::openUrl")
    }
'

if [ "${1:-}" = --names ]; then
    awk "$known"'BEGIN {
        for (i = 1; i <= named; i++) {
            name = names_in_order[i]
            print ((name in c_name) ? "c" : "c++") "\t" name_key[name] "\t" name
        }
    }' </dev/null
    exit 0
fi

[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR OBJECT_LIST [ALLOWED] | --names" >&2; exit 2; }
build=$(cd "$1" && pwd)
list=$2
allowed=${3:-$root/scripts/write-calls-allowed.txt}
nm=${NM:-nm}
libc=${LIBC:-$("${CXX:-c++}" -print-file-name=libc.so.6)}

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
library=$(mktemp)
trap 'rm -f "$symbols" "$library"' EXIT
# Each name the C library defines, with its address: the names at the address of a call are
# all names of that call.
if ! "$nm" -D --defined-only "$libc" >"$library" 2>/dev/null || [ ! -s "$library" ]; then
    echo "check-write-calls: the C library's names cannot be read from \"$libc\" (LIBC)" >&2
    exit 1
fi
# Each line: OBJECT:<spaces>U SYMBOL (w or v for a weak one). An object nm cannot read fails the
# check.
printf '%s\n' "${objects[@]}" | xargs -d '\n' "$nm" -A -C --undefined-only >"$symbols"

awk -v build="$build/" -v source_root="$root/" -v allowed="$allowed" "$known"'
    BEGIN {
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
    # The C library: ADDRESS TYPE NAME[@VERSION].
    FILENAME != ARGV[ARGC - 1] {
        name = $3
        sub(/@.*/, "", name)
        at_address[$1] = at_address[$1] " " name
        if (name in c_name) address_of[name] = $1
        next
    }
    # Another name is known by the first listed name at its address.
    FNR == 1 {
        for (j = 1; j <= named; j++) {
            name = names_in_order[j]
            if (!(name in address_of)) continue
            n = split(at_address[address_of[name]], other, " ")
            for (i = 1; i <= n; i++)
                if (!(other[i] in c_name) && !(other[i] in alias)) alias[other[i]] = name
        }
    }
    # BUILD_DIR/DIR/CMakeFiles/TARGET.dir/PATH.o, with ".." written "__", is DIR/PATH; the
    # object of a unity build (TARGET.dir/Unity/unity_N_cxx.cxx.o) is the files its source
    # includes, named together: an allowance names one file, so it lets no such object call.
    function source_of(object,   rest, n, i, part, depth, out) {
        if (object ~ /\/Unity\/unity_[0-9]+_cxx\.cxx\.o$/) return unity_sources(object)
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
    function unity_sources(object,   unity, line, list) {
        if (object in unity_list) return unity_list[object]
        unity = substr(object, 1, length(object) - 2)
        list = ""
        while ((getline line < unity) > 0) {
            if (line !~ /^#include "/) continue
            sub(/^#include "/, "", line)
            sub(/"$/, "", line)
            if (index(line, source_root) == 1) line = substr(line, length(source_root) + 1)
            list = list (list == "" ? "" : " + ") line
        }
        close(unity)
        unity_list[object] = list == "" ? object : list
        return unity_list[object]
    }
    # The name a C function is known by: its own, that of the call it is another name of in the
    # C library, or that of the call it is the fortified form of (__NAME_2).
    function c_call(symbol,   plain) {
        if (symbol in c_name) return symbol
        if (symbol in alias) return alias[symbol]
        plain = symbol
        if (sub(/^__/, "", plain) && sub(/_2$/, "", plain) && (plain in c_name)) return plain
        return ""
    }
    # The name a C++ function (or the table of a class'"'"'s virtual functions) is known by, matched
    # on its name with the arguments of its templates and the library'"'"'s inline namespaces left
    # out.
    function cpp_call(symbol,   plain, head, n, i, list, next_char) {
        if (symbol !~ /^(std|Q|q|VTT|vtable)/) return ""
        plain = symbol
        sub(/^(VTT|vtable) for /, "", plain)  # an object of the class is made here
        while (gsub(/<[^<>]*>/, "", plain)) {}
        gsub(/(__cxx11|experimental|v1)::/, "", plain)
        head = head_of(plain)
        if (!(head in heads)) return ""
        n = split(substr(heads[head], 2), list, "|")
        for (i = 1; i <= n; i++) {
            if (index(plain, list[i]) != 1) continue
            next_char = substr(plain, length(list[i]) + 1, 1)
            if (next_char !~ /[A-Za-z0-9_]/) return list[i]
        }
        return ""
    }
    {
        at = index($0, ".o:")
        if (at == 0) next
        object = substr($0, 1, at + 1)
        symbol = substr($0, at + 3)
        sub(/^[ \t]*[Uwv][ \t]+/, "", symbol)
        name = c_call(symbol)
        if (name == "") name = cpp_call(symbol)
        if (name == "") next
        key = name_key[name]
        source = source_of(object)
        if ((source SUBSEP key) in allow || (source SUBSEP "*") in allow) next
        # One finding an object and a kind of call, naming each symbol of the kind it calls
        # (and the name it is known by, where that is another).
        found = source SUBSEP object SUBSEP key
        if (!(found in calls)) { order[++findings] = found; kind_what[found] = name_what[name] }
        else calls[found] = calls[found] "; "
        calls[found] = calls[found] symbol (symbol == name ? "" : " as " name)
    }
    END {
        for (i = 1; i <= findings; i++) {
            split(order[i], part, SUBSEP)
            printf "%s (%s): calls %s [%s: %s]\n", part[1], part[2], calls[order[i]], part[3],
                kind_what[order[i]]
        }
        exit bad || findings > 0
    }
' "$library" "$symbols" || {
    echo "check-write-calls: the objects above reach a path, load code or move where files" \
        "are read and written other than through the walk" \
        "(platform/include/kalv/platform/write_target.h), or the allowances in $allowed" \
        "do not list them" >&2
    exit 1
}
