// The worker threads: each posted job runs once, on a thread of its own index, in posting order;
// Wait and the destructor wait for the jobs and see what they wrote; with no threads, or no
// memory for them, the jobs run at once on the caller's thread.
#include "platform/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "AllocationLimit.h"

using platform::Workers;
using testing_support::AllocationLimit;

namespace {

// A value that takes some work to reach, so that a Wait that returned early would see it missing.
std::uint64_t Mix(std::uint64_t x, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDu;
        x ^= x >> 29;
    }
    return x | 1;  // never 0, the value of a job that has not run
}

// What one slot's job is given and what it leaves.
struct Slot {
    std::uint64_t input = 0;
    std::uint64_t output = 0;
    int runs = 0;
    unsigned thread = 0;
    std::thread::id runner;
};

// The jobs' shared state: the slots, and a counter for each thread index.
struct Board {
    std::vector<Slot> slots;
    std::vector<long long> perThread;  // written without locks: each index is one thread's
    std::vector<std::size_t> order;    // the slots in the order their jobs ran (one thread only)
    int rounds = 50;
};

void RunSlot(void* context, std::size_t slot, unsigned thread) noexcept {
    Board& board = *static_cast<Board*>(context);
    Slot& s = board.slots[slot];
    s.output = Mix(s.input, board.rounds);
    s.runs += 1;
    s.thread = thread;
    s.runner = std::this_thread::get_id();
    if (thread < board.perThread.size()) board.perThread[thread] += 1;  // a bad index fails below
}

void RecordOrder(void* context, std::size_t slot, unsigned thread) noexcept {
    RunSlot(context, slot, thread);
    static_cast<Board*>(context)->order.push_back(slot);
}

Board MakeBoard(std::size_t slots, unsigned threads) {
    Board board;
    board.slots.resize(slots);
    board.perThread.assign(std::max(threads, 1u), 0);
    return board;
}

struct ThreadCase {
    unsigned asked;
    std::size_t slots;
    unsigned started;  // on a machine that starts what it is asked for
};

const ThreadCase kThreadCases[] = {
    {0, 4, 0},
    {1, 1, 1},
    {3, 8, 3},
    {6, 2, 2},  // never more threads than slots: the others would have no job
};

TEST(Workers, StartsTheThreadsAskedForUpToTheSlots) {
    for (const ThreadCase& c : kThreadCases) {
        Board board = MakeBoard(c.slots, c.asked);
        const Workers workers(c.asked, c.slots, RunSlot, &board);
        EXPECT_EQ(workers.Threads(), c.started) << c.asked << " threads for " << c.slots << " slots";
    }
}

// The caller's ring: R slots, each posted, later waited for and checked, then posted again.
TEST(Workers, RingOfSlotsRunsEachPostedJobOnceOnAThreadOfItsOwn) {
    constexpr int kCycles = 20000;
    for (unsigned threads = 1; threads <= 4; ++threads) {
        const std::size_t ring = 2 * threads + 2;
        Board board = MakeBoard(ring, threads);
        board.rounds = 20;
        int bad = 0;
        const auto check = [&](const Slot& s) {
            const bool ok = s.runs == 1 && s.output == Mix(s.input, board.rounds) && s.thread < threads &&
                            s.runner != std::this_thread::get_id();
            if (!ok) ++bad;
        };
        {
            Workers workers(threads, ring, RunSlot, &board);
            ASSERT_EQ(workers.Threads(), threads);
            for (int k = 0; k < kCycles; ++k) {
                const std::size_t slot = static_cast<std::size_t>(k) % ring;
                Slot& s = board.slots[slot];
                if (k >= static_cast<int>(ring)) {
                    workers.Wait(slot);
                    check(s);
                }
                s = Slot{};
                s.input = static_cast<std::uint64_t>(k) + 1;
                workers.Post(slot);
            }
            for (std::size_t slot = 0; slot < ring; ++slot) {
                workers.Wait(slot);
                check(board.slots[slot]);
            }
        }
        EXPECT_EQ(bad, 0) << threads << " threads";
        EXPECT_EQ(std::accumulate(board.perThread.begin(), board.perThread.end(), 0LL), kCycles) << threads << " threads";
    }
}

TEST(Workers, OneThreadRunsTheJobsInPostingOrder) {
    const std::vector<std::size_t> posted = {5, 2, 9, 0, 11, 7, 1, 3, 10, 4, 8, 6};
    Board board = MakeBoard(posted.size(), 1);
    board.rounds = 20000;  // the caller posts them all while the first still runs
    std::vector<std::size_t> expected;
    {
        Workers workers(1, posted.size(), RecordOrder, &board);
        ASSERT_EQ(workers.Threads(), 1u);
        for (int round = 0; round < 3; ++round) {
            for (const std::size_t slot : posted) workers.Post(slot);
            for (const std::size_t slot : posted) workers.Wait(slot);
            expected.insert(expected.end(), posted.begin(), posted.end());
        }
    }
    EXPECT_EQ(board.order, expected);
}

// Big writes with work before them: after Wait every byte is there.
struct Fill {
    std::vector<std::vector<std::uint64_t>> buffers;
    std::vector<std::uint64_t> seeds;
};

void FillBuffer(void* context, std::size_t slot, unsigned) noexcept {
    Fill& fill = *static_cast<Fill*>(context);
    std::uint64_t x = fill.seeds[slot];
    for (std::uint64_t& word : fill.buffers[slot]) {
        x = Mix(x, 3);
        word = x;
    }
}

TEST(Workers, WaitSeesWhatTheJobWrote) {
    constexpr std::size_t kSlots = 6;
    constexpr std::size_t kWords = 1 << 14;
    Fill fill;
    fill.buffers.assign(kSlots, std::vector<std::uint64_t>(kWords));
    fill.seeds.assign(kSlots, 0);
    Workers workers(3, kSlots, FillBuffer, &fill);
    ASSERT_EQ(workers.Threads(), 3u);
    int wrong = 0;
    for (int round = 0; round < 20; ++round) {
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            std::fill(fill.buffers[slot].begin(), fill.buffers[slot].end(), 0);
            fill.seeds[slot] = static_cast<std::uint64_t>(round * kSlots + slot);
            workers.Post(slot);
        }
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            workers.Wait(slot);
            std::uint64_t x = fill.seeds[slot];
            for (const std::uint64_t word : fill.buffers[slot]) {
                x = Mix(x, 3);
                if (word != x) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// What a job sees of the floating-point environment, and what it computes in it.
struct Arithmetic {
    int rounding[4] = {};
    long double third[4] = {};
    double sum[4] = {};
};

void Compute(void* context, std::size_t slot, unsigned) noexcept {
    auto& a = *static_cast<Arithmetic*>(context);
    a.rounding[slot] = std::fegetround();
    volatile long double one = 1.0L, three = 3.0L;
    a.third[slot] = one / three;  // 64 bits of mantissa where the x87 unit computes at full precision
    volatile double big = 1e16, small = 1.0;
    a.sum[slot] = big + small;
}

// The threads compute as the thread that made them: a new thread's own environment may differ (on
// Windows the x87 unit rounds to double precision), and the reader's numbers must not depend on
// which thread read them.
TEST(Workers, JobsComputeInTheCallersFloatingPointEnvironment) {
    const int before = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    Arithmetic here, there;
    Compute(&here, 0, 0);
    {
        Workers workers(2, 4, Compute, &there);
        for (std::size_t slot = 0; slot < 4; ++slot) workers.Post(slot);
        for (std::size_t slot = 0; slot < 4; ++slot) workers.Wait(slot);
    }
    std::fesetround(before);
    for (std::size_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(there.rounding[slot], FE_UPWARD) << slot;
        EXPECT_EQ(std::memcmp(&there.third[slot], &here.third[0], std::min<std::size_t>(sizeof(long double), 10)), 0) << slot;  // the bytes that hold the value
        EXPECT_EQ(there.sum[slot], here.sum[0]) << slot;
    }
}

TEST(Workers, WaitForASlotWithoutAJobReturnsAtOnce) {
    Board board = MakeBoard(4, 2);
    Workers workers(2, 4, RunSlot, &board);
    workers.Wait(3);  // never posted
    board.slots[1].input = 7;
    workers.Post(1);
    workers.Wait(1);
    workers.Wait(1);  // waited for already
    workers.Wait(9);  // no such slot
    EXPECT_EQ(board.slots[1].runs, 1);
    EXPECT_EQ(board.slots[1].output, Mix(7, board.rounds));
    EXPECT_EQ(board.slots[3].runs, 0);
}

TEST(Workers, SlotPostedAgainBeforeItsWaitRunsTwice) {
    Board board = MakeBoard(2, 2);
    Workers workers(2, 2, RunSlot, &board);
    workers.Post(0);
    workers.Post(0);  // waits for the first run, then queues the second
    workers.Wait(0);
    EXPECT_EQ(board.slots[0].runs, 2);
}

TEST(Workers, DestructorWaitsForThePostedJobs) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        constexpr std::size_t kSlots = 10;
        Board board = MakeBoard(kSlots, threads);
        board.rounds = 20000;
        {
            Workers workers(threads, kSlots, RunSlot, &board);
            for (std::size_t slot = 0; slot < kSlots; ++slot) {
                board.slots[slot].input = slot;
                workers.Post(slot);
            }
        }  // none waited for
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            EXPECT_EQ(board.slots[slot].runs, 1) << threads << " threads, slot " << slot;
            EXPECT_EQ(board.slots[slot].output, Mix(slot, board.rounds)) << threads << " threads, slot " << slot;
        }
    }
}

// Posts each slot and checks, before any Wait, that the job already ran here as thread 0.
void ExpectRunsInline(Workers& workers, Board& board) {
    EXPECT_EQ(workers.Threads(), 0u);
    for (std::size_t slot = 0; slot < board.slots.size(); ++slot) {
        board.slots[slot].input = slot + 100;
        workers.Post(slot);
        const Slot& s = board.slots[slot];
        EXPECT_EQ(s.runs, 1) << "slot " << slot;
        EXPECT_EQ(s.output, Mix(slot + 100, board.rounds)) << "slot " << slot;
        EXPECT_EQ(s.thread, 0u) << "slot " << slot;
        EXPECT_EQ(s.runner, std::this_thread::get_id()) << "slot " << slot;
        workers.Wait(slot);
    }
    EXPECT_EQ(board.perThread[0], static_cast<long long>(board.slots.size()));
}

TEST(Workers, WithoutThreadsThePostRunsTheJobOnTheCaller) {
    Board board = MakeBoard(5, 0);
    Workers workers(0, 5, RunSlot, &board);
    ExpectRunsInline(workers, board);
}

TEST(Workers, WithoutMemoryForTheQueueThePostRunsTheJobOnTheCaller) {
    constexpr std::size_t kHugeRing = std::size_t{1} << 26;  // a queue of 512 MiB and more
    Board board = MakeBoard(4, 0);
    std::optional<Workers> workers;
    {
        const AllocationLimit limit(1 << 20);
        workers.emplace(4, kHugeRing, RunSlot, &board);
    }
    ExpectRunsInline(*workers, board);
}

// Not even the Workers' own record can be allocated, time after time: its jobs still run, and
// each record it had to borrow instead is given back at the end.
TEST(Workers, WithoutAnyMemoryThePostStillRunsTheJobOnTheCaller) {
    for (int i = 0; i < 40 && !testing::Test::HasFailure(); ++i) {
        Board board = MakeBoard(3, 0);
        std::optional<Workers> workers;
        {
            const AllocationLimit limit(1);
            workers.emplace(2, 3, RunSlot, &board);
        }
        ExpectRunsInline(*workers, board);
    }
}

TEST(WorkersDeathTest, PostOfASlotBeyondTheQueueEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Board board = MakeBoard(4, 2);
            Workers workers(2, 4, RunSlot, &board);
            workers.Post(4);
        },
        "");
}

TEST(ProcessorCount, IsAtLeastOne) { EXPECT_GE(platform::ProcessorCount(), 1u); }

#ifdef __linux__
// The CPUs the process may run on, not those the machine has.
TEST(ProcessorCount, CountsTheCpusThisProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    }
    for (std::size_t n = 1; n <= std::min<std::size_t>(allowed.size(), 3); ++n) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        const unsigned counted = platform::ProcessorCount();
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        EXPECT_EQ(counted, n);
    }
}
#endif

#ifdef _WIN32
TEST(ProcessorCount, CountsTheProcessorsOfTheProcessAffinity) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    const DWORD_PTR lowest = process & (~process + 1);
    if (!SetProcessAffinityMask(GetCurrentProcess(), lowest)) GTEST_SKIP() << "the affinity cannot be set here";
    const unsigned counted = platform::ProcessorCount();
    SetProcessAffinityMask(GetCurrentProcess(), process);
    EXPECT_EQ(counted, 1u);
}
#endif

}  // namespace
