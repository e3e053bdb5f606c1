// Worker threads on std::thread; the processor count from the process's CPU affinity.
#include "platform/Workers.h"

#include <algorithm>
#include <cfenv>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <errno.h>
#include <sched.h>
#include <unistd.h>

namespace platform {

namespace {

enum Phase : std::uint8_t {
    kIdle,    // never posted, or waited for since
    kPosted,  // queued or running
    kDone,    // ran, not waited for yet
};

// The threads and what they share. Jobs are slots queued in a ring of `slots` entries, which
// always has room: a slot is queued at most once until it is waited for.
struct Pool {
    Workers::Job job;
    void* context;
    std::size_t slots;
    std::unique_ptr<std::size_t[]> queue;  // the posted slots not taken yet, in posting order
    std::unique_ptr<Phase[]> phase;        // each slot's
    std::size_t head = 0;                  // where the next slot to take is queued
    std::size_t queued = 0;
    unsigned idle = 0;     // threads waiting for a job
    unsigned waiting = 0;  // callers in Wait
    bool stopping = false;
    std::mutex lock;
    std::condition_variable work;  // a slot was queued, or the threads are to end
    std::condition_variable done;  // a job has run
    std::vector<std::thread> threads;

    // the caller's floating-point environment, which every thread takes: a new thread's own may
    // differ (on Windows its x87 unit rounds to double precision), and jobs must compute alike
    // (the rounding mode set again besides, as not every library's environment holds the SSE unit's)
    std::fenv_t environment{};
    int rounding = FE_TONEAREST;

    Pool(Workers::Job j, void* c, std::size_t s) noexcept : job(j), context(c), slots(s) {
        std::fegetenv(&environment);
        rounding = std::fegetround();
    }

    // A thread's life: takes the slots in order until the queue is empty and the end is asked for.
    void Run(unsigned thread) noexcept {
        std::fesetenv(&environment);
        std::fesetround(rounding);
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            while (queued == 0 && !stopping) {
                ++idle;
                work.wait(hold);
                --idle;
            }
            if (queued == 0) return;  // stopping, and every posted job taken
            const std::size_t slot = queue[head];
            head = head + 1 == slots ? 0 : head + 1;
            --queued;
            hold.unlock();
            job(context, slot, thread);
            hold.lock();  // publishes the job's writes to the Wait that takes the lock next
            phase[slot] = kDone;
            if (waiting > 0) done.notify_all();
        }
    }

    void Post(std::size_t slot) noexcept {
        std::unique_lock<std::mutex> hold(lock);
        if (phase[slot] != kIdle) {  // posted again before it was waited for: wait first
            ++waiting;
            while (phase[slot] == kPosted) done.wait(hold);
            --waiting;
        }
        phase[slot] = kPosted;
        const std::size_t tail = head + queued;
        queue[tail < slots ? tail : tail - slots] = slot;
        ++queued;
        const bool wake = idle > 0;
        hold.unlock();
        if (wake) work.notify_one();
    }

    void Wait(std::size_t slot) noexcept {
        std::unique_lock<std::mutex> hold(lock);
        if (phase[slot] == kIdle) return;
        ++waiting;
        while (phase[slot] == kPosted) done.wait(hold);
        --waiting;
        phase[slot] = kIdle;
    }

    // Lets the threads drain the queue, then joins them.
    void Stop() noexcept {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        work.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

}  // namespace

// What a Workers keeps: its job, and its threads when it has any.
struct Workers::State {
    Job job = nullptr;
    void* context = nullptr;
    std::size_t slots = 0;
    std::unique_ptr<Pool> pool;  // none: the jobs run on the caller's thread
    int spare = -1;              // which of the spares this is, when it is one

    // Records for a Workers whose few bytes could not be allocated, so that its jobs still run.
    static constexpr int kSpares = 8;
    static State spares[kSpares];
    static std::atomic_flag spareTaken[kSpares];
};

Workers::State Workers::State::spares[Workers::State::kSpares];
std::atomic_flag Workers::State::spareTaken[Workers::State::kSpares];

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
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0) return static_cast<unsigned>(count);
        if (!tooSmall) break;
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) return 1;
    return static_cast<unsigned>(std::min<long>(online, UINT_MAX));
}

Workers::Workers(unsigned threads, std::size_t slots, Job job, void* context) noexcept {
    state_.reset(new (std::nothrow) State);
    if (!state_) {
        for (int i = 0; i < State::kSpares && !state_; ++i) {
            if (!State::spareTaken[i].test_and_set()) {
                state_.reset(&State::spares[i]);
                state_->spare = i;
            }
        }
        if (!state_) std::terminate();  // not even a spare left: the jobs would have nowhere to run
    }
    state_->job = job;
    state_->context = context;
    state_->slots = slots;

    // more threads than slots would never all have a job
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(threads, slots));
    if (wanted == 0) return;
    std::unique_ptr<Pool> pool(new (std::nothrow) Pool(job, context, slots));
    if (!pool) return;
    pool->queue.reset(new (std::nothrow) std::size_t[slots]);
    pool->phase.reset(new (std::nothrow) Phase[slots]());
    if (!pool->queue || !pool->phase) return;
    try {
        pool->threads.reserve(wanted);
    } catch (const std::exception&) {
        return;
    }
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            pool->threads.emplace_back([p = pool.get(), i] { p->Run(i); });
        } catch (const std::exception&) {  // the system refused a thread: keep those started
            break;
        }
    }
    if (!pool->threads.empty()) state_->pool = std::move(pool);
}

Workers::~Workers() {
    if (state_->pool) state_->pool->Stop();
    state_->pool.reset();
    if (state_->spare >= 0) {
        const int i = state_->spare;
        state_->spare = -1;
        state_.release();
        State::spareTaken[i].clear();
    }
}

unsigned Workers::Threads() const noexcept {
    return state_->pool ? static_cast<unsigned>(state_->pool->threads.size()) : 0;
}

void Workers::Post(std::size_t slot) noexcept {
    if (slot >= state_->slots) std::terminate();  // the caller's fault, shown at once in every build
    if (Pool* pool = state_->pool.get()) {
        pool->Post(slot);
    } else {
        state_->job(state_->context, slot, 0);
    }
}

void Workers::Wait(std::size_t slot) noexcept {
    Pool* pool = state_->pool.get();
    if (pool != nullptr && slot < state_->slots) pool->Wait(slot);
}

}  // namespace platform
