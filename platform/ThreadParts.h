// The parts Workers is built from, each platform's own (posix/Threads.cpp, win32/Threads.cpp): a
// lock, a signal to wait for under it, and a thread. None allocates; none throws.
#pragma once

#include <cstddef>

namespace platform::threads {

class Signal;

// A lock that one thread holds at a time.
class Lock {
public:
    Lock() noexcept;
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void Acquire() noexcept;
    void Release() noexcept;

private:
    friend class Signal;
    alignas(std::max_align_t) unsigned char storage_[64];
};

// A condition that threads wait for under a Lock, woken by another thread.
class Signal {
public:
    Signal() noexcept;
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void Wait(Lock& lock) noexcept;  // lock held: released while waiting, held again on waking
    void WakeOne() noexcept;
    void WakeAll() noexcept;

private:
    alignas(std::max_align_t) unsigned char storage_[64];
};

// A thread that runs run(argument) once; the destructor waits for it to end.
class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool Start(void (*run)(void*), void* argument) noexcept;  // false when the system refused one
    void Join() noexcept;                                     // at once when none was started

    void (*run_)(void*) = nullptr;  // for the platform's start routine
    void* argument_ = nullptr;

private:
    bool started_ = false;
    alignas(std::max_align_t) unsigned char storage_[32];
};

}  // namespace platform::threads
