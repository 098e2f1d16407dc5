#pragma once

#include <functional>
#include <memory>

// The threads that do a transfer's file work: opening a song's file and reading it into the
// socket. A disk that is slow or hangs (a USB disk spinning up, a stalled network share) holds
// one of them, never the server thread, which goes on answering everyone else, as nginx's
// "aio threads" do. A job's completion runs on the server thread, posted through `toServer`.
class FileWork {
public:
    FileWork(int threads, std::function<void(std::function<void()>)> toServer);
    // Threads that are idle end at once; one held by a disk that does not answer is left to end
    // when it returns, and what it then posts is dropped.
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // Runs `job` on one of the threads, then `done` on the server thread (the two share what the
    // job made through what they capture). Both are made on the server thread and only moved.
    void run(std::function<void()> job, std::function<void()> done);

    struct State; // shared with the threads, which may outlive this

private:
    std::shared_ptr<State> state_;
};
