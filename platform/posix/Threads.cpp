// The parts of Workers on the standard library's threads, and the processor count from the
// process's CPU affinity.
#include "platform/ThreadParts.h"
#include "platform/Workers.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include <errno.h>
#include <sched.h>
#include <unistd.h>

namespace platform {

namespace threads {

namespace {

// The standard objects are built in raw bytes by placement new, so a library whose types outgrow
// these limits must stop the build here.
static_assert(sizeof(std::mutex) <= 64 && alignof(std::mutex) <= alignof(std::max_align_t));
static_assert(sizeof(std::condition_variable) <= 64 && alignof(std::condition_variable) <= alignof(std::max_align_t));
static_assert(sizeof(std::thread) <= 32 && alignof(std::thread) <= alignof(std::max_align_t));

// Valid only between the placement new and the destructor call; launder is needed because a
// pointer to the bytes is not yet one to the object built in them.
template <class T>
T& As(unsigned char* storage) {
    return *std::launder(reinterpret_cast<T*>(storage));
}

}  // namespace

Lock::Lock() noexcept { new (storage_) std::mutex; }
Lock::~Lock() { As<std::mutex>(storage_).~mutex(); }
void Lock::Acquire() noexcept { As<std::mutex>(storage_).lock(); }
void Lock::Release() noexcept { As<std::mutex>(storage_).unlock(); }

Signal::Signal() noexcept { new (storage_) std::condition_variable; }
Signal::~Signal() { As<std::condition_variable>(storage_).~condition_variable(); }

// The caller must hold the lock, which is given up while asleep and retaken before returning.
// Wakes can be spurious, so the condition has to be tested again afterwards.
void Signal::Wait(Lock& lock) noexcept {
    std::unique_lock<std::mutex> hold(As<std::mutex>(lock.storage_), std::adopt_lock);
    As<std::condition_variable>(storage_).wait(hold);
    hold.release();  // the caller holds it still
}

void Signal::WakeOne() noexcept { As<std::condition_variable>(storage_).notify_one(); }
void Signal::WakeAll() noexcept { As<std::condition_variable>(storage_).notify_all(); }

bool Thread::Start(void (*run)(void*), void* argument) noexcept {
    if (started_) return false;
    // Set before the thread exists, since it reads both through this; the object must therefore
    // stay in place until Join.
    run_ = run;
    argument_ = argument;
    try {
        new (storage_) std::thread([this] { run_(argument_); });
    } catch (const std::exception&) {  // the system refused a thread, or its few bytes
        return false;
    }
    started_ = true;
    return true;
}

void Thread::Join() noexcept {
    if (!started_) return;
    std::thread& thread = As<std::thread>(storage_);
    thread.join();
    // Only a joined thread may be destroyed, as the destructor of a joinable one terminates the
    // process. Clearing started_ then lets Start build a new one in the same bytes.
    thread.~thread();
    started_ = false;
}

}  // namespace threads

unsigned ProcessorCount() noexcept {
#if defined(__linux__)
    // the CPUs this process may run on, in a set grown for machines beyond CPU_SETSIZE
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        // errno is read before CPU_FREE can change it. EINVAL means the kernel's mask is larger
        // than the set, so 1024 CPUs are followed by 2048; other failures end the loop.
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0) return static_cast<unsigned>(count);
        if (!tooSmall) break;
    }
#endif
    // Counts the processors online whatever the affinity; an error gives -1 and so a count of 1.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) return 1;
    return static_cast<unsigned>(std::min<long>(online, UINT_MAX));
}

}  // namespace platform
