// SPDX-License-Identifier: MIT
#include "console_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

void write_without_blocking(int fd, std::string_view text) {
    std::string line(text);
    line += '\n';
    // The stream is shared with whoever started the game, so it cannot be
    // switched to non-blocking mode; instead each write goes out only when
    // poll says it will not wait. A pipe with room takes a line of up to
    // PIPE_BUF bytes whole.
    std::size_t done = 0;
    while (done < line.size()) {
        pollfd out{fd, POLLOUT, 0};
        int ready = poll(&out, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(out.revents & POLLOUT) || (out.revents & (POLLERR | POLLNVAL))) return;
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}
