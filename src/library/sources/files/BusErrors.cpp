#include "library/sources/files/BusErrors.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The mappings whose faults are ours to mend. Slots are claimed and read without locks: the
// handler may run on any thread.
struct Region {
    std::atomic<uintptr_t> start{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<std::atomic<bool>*> cutShort{nullptr};
};
std::array<Region, 64> regions;
// The guard of this thread, where one lives: static thread storage, safe to read in the handler.
thread_local std::atomic<bool>* threadGuard = nullptr;
struct sigaction previousAction {};
uintptr_t pageSize = 4096; // set before the handler is

// A page of zeros over the page of `address`: the raw system call, nothing of the C library's or
// a sanitizer's in a signal handler.
bool mapZeros(uintptr_t address) {
    return ::syscall(SYS_mmap, address & ~(pageSize - 1), pageSize, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != -1;
}

void onBusError(int signal, siginfo_t* info, void* context) {
    // A SIGBUS sent by a process (kill, sigqueue, tgkill: si_code 0 or below) is no fault of a
    // mapping: its address means nothing, no page is mapped over, nothing is ended, and the guard
    // stays armed.
    if (info->si_code <= 0) {
        return;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Region& region : regions) {
        const uintptr_t start = region.start.load(std::memory_order_acquire);
        if (start != 0 && address >= start && address < region.end.load(std::memory_order_acquire)) {
            if (mapZeros(address)) {
                if (std::atomic<bool>* flag = region.cutShort.load(std::memory_order_acquire)) {
                    flag->store(true, std::memory_order_release);
                }
                return; // the access is made again, and reads zeros
            }
        }
    }
    if (std::atomic<bool>* flag = threadGuard; flag && mapZeros(address)) {
        flag->store(true, std::memory_order_release);
        return;
    }
    // Not a mapping of ours: what would have happened without this handler.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // A real fault outside every mapping of ours: the access is made again and ends the process,
    // as it would have without this handler.
    ::signal(signal, SIG_DFL);
}

void installHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

Region* claim(const char* data, size_t size, std::atomic<bool>* cutShort) {
    installHandler();
    for (Region& region : regions) {
        uintptr_t free = 0;
        if (region.start.compare_exchange_strong(free, UINTPTR_MAX, std::memory_order_acq_rel)) {
            region.cutShort.store(cutShort, std::memory_order_release);
            region.end.store(reinterpret_cast<uintptr_t>(data) + size, std::memory_order_release);
            region.start.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
            return &region;
        }
    }
    return nullptr; // more files mapped at once than slots: this one is read unguarded
}

void release(Region* region) {
    if (region) {
        region->start.store(UINTPTR_MAX, std::memory_order_release); // no match while it is emptied
        region->end.store(0, std::memory_order_release);
        region->cutShort.store(nullptr, std::memory_order_release);
        region->start.store(0, std::memory_order_release);
    }
}

} // namespace

namespace BusErrors {

void* guardRegion(const char* data, size_t size, std::atomic<bool>* cutShort) { return claim(data, size, cutShort); }

void releaseRegion(void* slot) { release(static_cast<Region*>(slot)); }

ThreadGuard::ThreadGuard() : outer_(threadGuard) {
    installHandler();
    threadGuard = &faulted_;
}

ThreadGuard::~ThreadGuard() { threadGuard = outer_; }

} // namespace BusErrors
