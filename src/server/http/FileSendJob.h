#pragma once

#include <cstdint>

// One piece of a song's file sent into a connection's socket: as much as the socket takes, through
// sendfile(2), or pread and send on a file system without it. On a file-work thread it blocks only
// on the file (a reader that keeps up is waited for briefly); on the server thread, for a piece
// already in memory, it never waits. It says what it did.
struct FileSendJob {
    int socket = -1;
    int file = -1;
    int64_t offset = 0;
    int64_t remaining = 0;
    bool useCopy = false;
    bool waitWhenFull = true; // a full socket is waited for briefly, rather than ending the job
    // What it did: the bytes sent, the file's errno that ended it (-1: the peer went away), and
    // whether the socket was full.
    int64_t sent = 0;
    int error = 0;
    bool wouldBlock = false;

    void run();
};
