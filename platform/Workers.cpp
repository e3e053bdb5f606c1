// Workers over each platform's lock, signal and thread (ThreadParts.h): the ring of slots, the
// threads' loop, and the way back to the caller's thread when no thread or memory is to be had.
#include "platform/Workers.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdint>
#include <exception>
#include <new>

#include "platform/ThreadParts.h"

namespace platform {

namespace {

enum Phase : std::uint8_t {
    kIdle,    // never posted, or waited for since
    kPosted,  // queued or running
    kDone,    // ran, not waited for yet
};

// Holds a lock for a scope.
class Hold {
public:
    explicit Hold(threads::Lock& lock) : lock_(lock) { lock_.Acquire(); }
    ~Hold() {
        if (held_) lock_.Release();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    void Release() {
        held_ = false;
        lock_.Release();
    }
    void Acquire() {
        lock_.Acquire();
        held_ = true;
    }
    void Wait(threads::Signal& signal) { signal.Wait(lock_); }

private:
    threads::Lock& lock_;
    bool held_ = true;
};

struct Pool;

// What a thread is started with.
struct ThreadStart {
    Pool* pool = nullptr;
    unsigned index = 0;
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
    threads::Lock lock;
    threads::Signal work;  // a slot was queued, or the threads are to end
    threads::Signal done;  // a job has run
    std::unique_ptr<ThreadStart[]> starts;
    std::unique_ptr<threads::Thread[]> threads;
    unsigned started = 0;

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
        Hold hold(lock);
        for (;;) {
            while (queued == 0 && !stopping) {
                ++idle;
                hold.Wait(work);
                --idle;
            }
            if (queued == 0) return;  // stopping, and every posted job taken
            const std::size_t slot = queue[head];
            head = head + 1 == slots ? 0 : head + 1;
            --queued;
            hold.Release();
            job(context, slot, thread);
            hold.Acquire();  // publishes the job's writes to the Wait that takes the lock next
            phase[slot] = kDone;
            if (waiting > 0) done.WakeAll();
        }
    }

    static void RunThread(void* argument) {
        const ThreadStart& start = *static_cast<const ThreadStart*>(argument);
        start.pool->Run(start.index);
    }

    void Post(std::size_t slot) noexcept {
        bool wake = false;
        {
            Hold hold(lock);
            if (phase[slot] != kIdle) {  // posted again before it was waited for: wait first
                ++waiting;
                while (phase[slot] == kPosted) hold.Wait(done);
                --waiting;
            }
            phase[slot] = kPosted;
            const std::size_t tail = head + queued;
            queue[tail < slots ? tail : tail - slots] = slot;
            ++queued;
            wake = idle > 0;
        }
        if (wake) work.WakeOne();
    }

    void Wait(std::size_t slot) noexcept {
        Hold hold(lock);
        if (phase[slot] == kIdle) return;
        ++waiting;
        while (phase[slot] == kPosted) hold.Wait(done);
        --waiting;
        phase[slot] = kIdle;
    }

    // Lets the threads drain the queue, then waits for each to end.
    void Stop() noexcept {
        {
            Hold hold(lock);
            stopping = true;
        }
        work.WakeAll();
        for (unsigned i = 0; i < started; ++i) threads[i].Join();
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
    pool->starts.reset(new (std::nothrow) ThreadStart[wanted]);
    pool->threads.reset(new (std::nothrow) threads::Thread[wanted]);
    if (!pool->queue || !pool->phase || !pool->starts || !pool->threads) return;
    for (unsigned i = 0; i < wanted; ++i) {
        pool->starts[i] = ThreadStart{pool.get(), i};
        if (!pool->threads[i].Start(&Pool::RunThread, &pool->starts[i])) break;  // keep those started
        ++pool->started;
    }
    if (pool->started > 0) state_->pool = std::move(pool);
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

unsigned Workers::Threads() const noexcept { return state_->pool ? state_->pool->started : 0; }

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
