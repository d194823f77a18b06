// A library that leaves a line in the file $KALVENO_TEST_MARKER when it is loaded: a test that
// names it in a registry sees whether anything loaded it, and so ran its code.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void markLoaded() {
    const char* marker = ::getenv("KALVENO_TEST_MARKER");
    if (!marker || !*marker) return;
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, "loaded\n", 7);
    ::close(fd);
}

}  // namespace
