#pragma once

#include <atomic>
#include <cstddef>

// What ends a bus error in a file mapped for reading: another program cut the file short (a copy
// over it, a restore, a sync, a player's VACUUM), and the pages past its new end have nothing
// behind them. Touching one raises SIGBUS, which would end the bridge. Where a fault is ours to
// mend, the handler maps a page of zeros in its place and notes it; the reader goes on to the end
// of its walk and drops what it read. Any other fault ends the process as it would have.
namespace BusErrors {

// Faults in [data, data + size) are mended and set `cutShort`. Returns the slot to release;
// null when every slot is taken (the mapping is read unguarded then).
void* guardRegion(const char* data, size_t size, std::atomic<bool>* cutShort);
void releaseRegion(void* slot);

// While one lives, a bus error on its thread is mended wherever the mapping is (one a library
// made, SQLite's of a database), and `faulted` says so.
class ThreadGuard {
public:
    ThreadGuard();
    ~ThreadGuard();
    ThreadGuard(const ThreadGuard&) = delete;
    ThreadGuard& operator=(const ThreadGuard&) = delete;
    bool faulted() const { return faulted_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> faulted_{false};
    std::atomic<bool>* outer_ = nullptr;
};

} // namespace BusErrors
