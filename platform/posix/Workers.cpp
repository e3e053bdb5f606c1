// Stand-in until the real one lands: threads on the standard library.
#include "platform/Workers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

unsigned ProcessorCount() noexcept {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

struct Workers::State {
    Job job;
    void* context;
    std::mutex mutex;
    std::condition_variable work, done;
    std::deque<std::size_t> queue;
    std::vector<char> pending;
    bool stop = false;
    std::vector<std::thread> threads;
};

Workers::Workers(unsigned threads, std::size_t slots, Job job, void* context) noexcept {
    try {
        state_.reset(new State{job, context, {}, {}, {}, {}, std::vector<char>(slots, 0), false, {}});
        for (unsigned t = 0; t < threads; ++t) {
            state_->threads.emplace_back([s = state_.get(), t] {
                std::unique_lock lock(s->mutex);
                for (;;) {
                    s->work.wait(lock, [s] { return s->stop || !s->queue.empty(); });
                    if (s->queue.empty()) return;
                    const std::size_t slot = s->queue.front();
                    s->queue.pop_front();
                    lock.unlock();
                    s->job(s->context, slot, t);
                    lock.lock();
                    s->pending[slot] = 0;
                    s->done.notify_all();
                }
            });
        }
    } catch (...) {
    }
    if (!state_) return;
}

Workers::~Workers() {
    if (!state_) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->work.notify_all();
    for (auto& t : state_->threads) t.join();
}

unsigned Workers::Threads() const noexcept { return state_ ? static_cast<unsigned>(state_->threads.size()) : 0; }

void Workers::Post(std::size_t slot) noexcept {
    if (Threads() == 0) {
        state_->job(state_->context, slot, 0);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->pending[slot] = 1;
        state_->queue.push_back(slot);
    }
    state_->work.notify_one();
}

void Workers::Wait(std::size_t slot) noexcept {
    if (Threads() == 0) return;
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->pending[slot] == 0; });
}

}  // namespace platform
