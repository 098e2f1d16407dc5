#include "server/http/FileSendJob.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

void FileSendJob::run() {
    while (remaining > 0) {
        ssize_t n;
        if (!useCopy) {
            off_t at = static_cast<off_t>(offset);
            n = ::sendfile(socket, file, &at, static_cast<size_t>(remaining));
            if (n < 0 && (errno == EINVAL || errno == ENOSYS) && sent == 0) {
                useCopy = true; // a file system without sendfile: copy through user space
                continue;
            }
        } else {
            // Copy one bounded piece; a partially sent piece is simply read again next time.
            char buffer[65536];
            const size_t want = static_cast<size_t>(std::min<int64_t>(remaining, sizeof(buffer)));
            const ssize_t got = ::pread(file, buffer, want, static_cast<off_t>(offset));
            n = got <= 0 ? got : ::send(socket, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
        }
        if (n > 0) {
            offset += n;
            sent += n;
            remaining -= n;
            continue;
        }
        if (n == 0) {
            return; // end of file
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A reader that keeps up frees the socket within moments: wait for it here rather
            // than hand the chunk back and forth between threads; a slow one is left to the
            // server thread's notifier, and this thread to other transfers.
            pollfd writable{socket, POLLOUT, 0};
            if (waitWhenFull && ::poll(&writable, 1, 20) == 1 && (writable.revents & POLLOUT)) {
                continue;
            }
            wouldBlock = true;
            return;
        }
        // The peer is gone (EPIPE, ECONNRESET), or the file could not be read (EIO, ...).
        error = errno == EPIPE || errno == ECONNRESET ? -1 : errno;
        return;
    }
}
