// The user database held steady between the tests that change it and those that read it through
// a group file of their own: such a file is bound over /etc/group in a mount namespace of the
// reading thread, and the kernel drops that binding when another process renames a new group
// file into place (as groupadd, gpasswd, groupdel and vigr do). A change takes the lock alone, a
// reading shares it. Only root runs either kind of test; where the lock cannot be had (not
// root), nothing is held.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace kalv::test {

class UserDatabaseLock {
  public:
    enum Kind { Change = LOCK_EX, Reading = LOCK_SH };
    explicit UserDatabaseLock(Kind kind)
        : fd_(::open("/run/kalv-test-user-database.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                     0600)) {
        if (fd_ < 0) return;
        while (::flock(fd_, kind) != 0)
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
    }
    ~UserDatabaseLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    UserDatabaseLock(const UserDatabaseLock&) = delete;
    UserDatabaseLock& operator=(const UserDatabaseLock&) = delete;

  private:
    int fd_;
};

}  // namespace kalv::test
