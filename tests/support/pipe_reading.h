// Reading a pipe whose reading end a test opened without waiting for a writer.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kalv::test {

// Everything written into the pipe until its writers have come and gone, waiting at most
// `seconds` for each part: a read before the first writer came would see the end already,
// whereas a poll waits for a writer.
inline std::string readWhileWritten(int reader, int seconds = 90) {
    std::string text;
    char chunk[65536];
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, seconds * 1000) != 1) return text;
        const ssize_t n = ::read(reader, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return text;
        text.append(chunk, std::size_t(n));
    }
}

}  // namespace kalv::test
