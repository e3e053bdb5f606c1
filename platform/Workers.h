// A few threads kept for one task, for work that splits into independent jobs (each platform has
// its own implementation).
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

// How many threads the machine can run at once for this process: 1 when it cannot tell.
unsigned ProcessorCount() noexcept;

// Runs jobs on threads of its own. A job is a slot number below `slots`; posting it runs
// job(context, slot, thread) once, on one of the threads, where thread (below Threads(), or 0)
// names the thread, for state kept per thread without locks. Jobs start in the order they were
// posted. No more threads are started than asked for or than there are slots; threads that
// cannot be started, or memory that runs out here, leave fewer of them, and with none Post runs
// the job at once on the caller's thread. Everything a job wrote is seen by the caller after
// Wait (or the destructor) returns. The job must not throw. Posting a slot beyond `slots` ends
// the program; posting a slot again before it was waited for waits for its job first.
class Workers {
public:
    using Job = void (*)(void* context, std::size_t slot, unsigned thread) noexcept;

    Workers(unsigned threads, std::size_t slots, Job job, void* context) noexcept;
    ~Workers();  // waits for every posted job, then ends the threads
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    unsigned Threads() const noexcept;    // the threads started, 0 when none
    void Post(std::size_t slot) noexcept;  // slot is idle: never posted, or waited for since
    void Wait(std::size_t slot) noexcept;  // until the job posted on slot has run; at once if none is

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
