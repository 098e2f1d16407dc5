#pragma once

#include <functional>
#include <memory>
#include <string>

// The threads that do file work off the server thread: opening a song's file and reading it into
// the socket, finding a cover. A disk that is slow or hangs (a USB disk spinning up, a stalled
// network share) holds threads of its own, never the server thread, as nginx's "aio threads" do;
// a job's completion runs on the server thread, posted through `toServer`.
//
// No disk takes every thread: jobs name their lane (the file system they touch), and one lane runs
// at most `perLane` at once while the others wait. A thread stuck in the kernel is replaced: while
// a job that may run waits and no thread is free, a thread is added, up to `maxThreads` (the ones
// added end once idle). Covers yield to songs: a song's job is always taken first, and at most
// `covers` covers are made at once.
class FileWork {
public:
    enum class Kind { song, cover };
    struct Options {
        int threads = 8;     // kept while the server runs
        int maxThreads = 32; // with those added while others are held
        int perLane = 4;
        int covers = 2;
    };

    FileWork(Options options, std::function<void(std::function<void()>)> toServer);
    // Threads that are idle end at once; one held by a disk that does not answer is left to end
    // when it returns, and what it then posts is dropped.
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // Runs `job` on one of the threads, then `done` on the server thread (the two share what the
    // job made through what they capture). Both are made on the server thread and only moved.
    // `lane`: the file system the job touches (FileSystems::laneOf); empty: a lane of its own.
    void run(std::function<void()> job, std::function<void()> done, std::string lane = {}, Kind kind = Kind::song);

    struct State; // shared with the threads, which may outlive this

private:
    std::shared_ptr<State> state_;
};
