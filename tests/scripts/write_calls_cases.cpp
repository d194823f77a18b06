// Ways of writing a path with the C and C++ libraries, one a case: each case is compiled alone
// (WRITE_CASE_<name> defined) into an object of its own, and the comment on its line names the
// call the check of write calls must report for it ("nothing": the object passes); "// as NAME"
// on a line of a case, a name the check must know a call of that line by. (Each C function the
// check names has an object of its own besides: write_calls_c_names.txt.)
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "kalv/platform/write_target.h"

#define OPEN_TO_WRITE(path) ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600)

int WriteCase(const char* path, const std::string& name) {
    int done = 0;
    int* result = &done;
    (void)path;
    (void)name;
    (void)result;
#if defined(WRITE_CASE_only_the_walk)  // nothing
    kalv::paths::Opened opened = kalv::paths::OpenForWriting(path, O_WRONLY | O_TRUNC, true, 0600);
    const kalv::paths::Replaced replaced = kalv::paths::ReplaceWholeFile(name, "bytes");
    const kalv::OwnedFd read = kalv::paths::OpenRegularForReading(name);
    const kalv::paths::Walked folder = kalv::paths::WalkToFolder(name);
    done = opened.ok() && replaced.ok() && read.get() >= 0 && !folder.refusal &&
           ::write(opened.fd.get(), "x", 1) == 1;
#elif defined(WRITE_CASE_open_flags_in_a_variable)          // open
    const int flags = O_WRONLY | O_CREAT;
    done = ::close(::open(path, flags, 0600));
#elif defined(WRITE_CASE_open_by_a_macro)                   // open
    done = ::close(OPEN_TO_WRITE(path));
#elif defined(WRITE_CASE_a_statement_starting_with_a_star)  // open
    *result = ::open(path, O_RDWR | O_CREAT, 0600);
#elif defined(WRITE_CASE_openat_read_write)                 // openat
    done = ::close(::openat(AT_FDCWD, path, O_RDWR));
#elif defined(WRITE_CASE_creat)                             // creat
    done = ::close(::creat(path, 0600));
#elif defined(WRITE_CASE_fopen64)                           // fopen64
    done = std::fclose(::fopen64(path, "w"));
#elif defined(WRITE_CASE_fopen_mode_in_a_variable)          // fopen
    const char* mode = "a";
    done = std::fclose(std::fopen(path, mode));
#elif defined(WRITE_CASE_freopen)                           // freopen
    done = std::freopen(path, "w", stdout) != nullptr;
#elif defined(WRITE_CASE_openat2_by_syscall)                // syscall
    struct {
        unsigned long long flags, mode, resolve;
    } how{O_WRONLY | O_CREAT, 0600, 0};
    done = int(::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how));
#elif defined(WRITE_CASE_unlink_by_syscall)                 // syscall
    done = int(::syscall(SYS_unlink, path));
#elif defined(WRITE_CASE_unlink)                            // unlink
    done = ::unlink(path);
#elif defined(WRITE_CASE_remove)                            // remove
    done = std::remove(path);
#elif defined(WRITE_CASE_rename)                            // rename
    done = std::rename(path, name.c_str());
#elif defined(WRITE_CASE_link)                              // link
    done = ::link(path, name.c_str());
#elif defined(WRITE_CASE_chmod)                             // chmod
    done = ::chmod(path, 0666);
#elif defined(WRITE_CASE_chown)                             // chown
    done = ::chown(path, 0, 0);
#elif defined(WRITE_CASE_truncate)                          // truncate
    done = ::truncate(path, 0);
#elif defined(WRITE_CASE_mkdir)                             // mkdir
    done = ::mkdir(path, 0700);
#elif defined(WRITE_CASE_mkfifo)                            // mkfifo
    done = ::mkfifo(path, 0600);
#elif defined(WRITE_CASE_mkstemp)                           // mkstemp
    std::string pattern = name + "XXXXXX";
    done = ::close(::mkstemp(pattern.data()));
#elif defined(WRITE_CASE_ofstream)                          // std::ofstream
    // as std::basic_ofstream
    std::ofstream out(name);
    out << "written";
#elif defined(WRITE_CASE_ofstream_opened_later)             // std::ofstream
    std::ofstream out;
    out.open(path, std::ios::binary);
    out << "written";
#elif defined(WRITE_CASE_fstream)                           // std::fstream
    // as std::basic_fstream
    std::fstream out(path);
    out << "written";
#elif defined(WRITE_CASE_filebuf_open)                      // std::filebuf::open
    std::filebuf out;
    // as std::basic_filebuf::open
    done = out.open(path, std::ios::out) != nullptr;
#elif defined(WRITE_CASE_ifstream_that_truncates)           // std::filebuf::open
    // as std::basic_ifstream
    std::ifstream in(path, std::ios::in | std::ios::out | std::ios::trunc);
    done = in.is_open();
#elif defined(WRITE_CASE_filesystem_by_an_alias)            // std::filesystem
    namespace fs = std::filesystem;
    // as std::filesystem::create_directories
    done = fs::create_directories(path);
#elif defined(WRITE_CASE_filesystem_rename)                 // std::filesystem
    std::error_code error;
    // as std::filesystem::rename
    std::filesystem::rename(path, name, error);
#elif defined(WRITE_CASE_filesystem_permissions)            // std::filesystem
    // as std::filesystem::permissions
    std::filesystem::permissions(path, std::filesystem::perms::all);
#elif defined(WRITE_CASE_spawned_program_given_a_path)      // posix_spawn_file_actions_addopen
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    done = ::posix_spawn_file_actions_addopen(&actions, 1, path, O_WRONLY | O_CREAT, 0600);
#elif defined(WRITE_CASE_shell_redirection_by_system)       // system
    done = std::system(("date > " + name).c_str());
#elif defined(WRITE_CASE_shell_redirection_by_popen)        // popen
    done = ::pclose(::popen(("cat > " + name).c_str(), "w"));
#elif defined(WRITE_CASE_shell_redirection_by_exec)         // execl
    done = ::execl("/bin/sh", "sh", "-c", ("date > " + name).c_str(), static_cast<char*>(nullptr));
#elif defined(WRITE_CASE_socket_made_at_a_path)             // bind
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    done = ::bind(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&address),
                  sizeof address);
#elif defined(WRITE_CASE_stream_of_traits_of_its_own)       // std::filebuf::open
    // The stream's template is made here: only the library's inner open is called.
    struct Traits : std::char_traits<char> {};
    // as std::__basic_file::open
    std::basic_ofstream<char, Traits> out(path);
    done = out.is_open();
#elif defined(WRITE_CASE_weak_reference)                    // open
#pragma weak open
    done = &::open != nullptr && ::close(::open(path, O_WRONLY | O_CREAT, 0600)) == 0;
#elif defined(WRITE_CASE_filesystem_other_changes)  // std::filesystem
    namespace fs = std::filesystem;
    std::error_code error;
    // as std::filesystem::create_directory
    fs::create_directory(path, error);
    // as std::filesystem::create_directory_symlink
    fs::create_directory_symlink(path, name, error);
    // as std::filesystem::create_hard_link
    fs::create_hard_link(path, name, error);
    // as std::filesystem::create_symlink
    fs::create_symlink(path, name, error);
    // as std::filesystem::copy
    fs::copy(path, name, error);
    // as std::filesystem::copy_file
    fs::copy_file(path, name, error);
    // as std::filesystem::copy_symlink
    fs::copy_symlink(path, name, error);
    // as std::filesystem::remove
    fs::remove(path, error);
    // as std::filesystem::remove_all
    fs::remove_all(path, error);
    // as std::filesystem::resize_file
    fs::resize_file(path, 0, error);
    // as std::filesystem::last_write_time(std::filesystem::path const&, std::chrono::time_point
    fs::last_write_time(path, fs::file_time_type());
#else
#error "no case named"
#endif
    return done;
}
