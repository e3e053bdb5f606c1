// The parts of Workers on the Win32 API alone (MinGW-w64's win32 thread model has no
// std::thread), and the processor count from the process's affinity.
#include "platform/ThreadParts.h"
#include "platform/Workers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include <windows.h>

#include <process.h>

namespace platform {

namespace threads {

namespace {

template <class T>
T* As(unsigned char* storage) {
    return std::launder(reinterpret_cast<T*>(storage));
}

unsigned __stdcall StartRoutine(void* argument) {
    const Thread& thread = *static_cast<const Thread*>(argument);
    thread.run_(thread.argument_);
    return 0;
}

}  // namespace

Lock::Lock() noexcept { InitializeSRWLock(new (storage_) SRWLOCK); }
Lock::~Lock() = default;  // an SRW lock holds no resources
void Lock::Acquire() noexcept { AcquireSRWLockExclusive(As<SRWLOCK>(storage_)); }
void Lock::Release() noexcept { ReleaseSRWLockExclusive(As<SRWLOCK>(storage_)); }

Signal::Signal() noexcept { InitializeConditionVariable(new (storage_) CONDITION_VARIABLE); }
Signal::~Signal() = default;  // nor does a condition variable

void Signal::Wait(Lock& lock) noexcept {
    SleepConditionVariableSRW(As<CONDITION_VARIABLE>(storage_), As<SRWLOCK>(lock.storage_), INFINITE, 0);
}

void Signal::WakeOne() noexcept { WakeConditionVariable(As<CONDITION_VARIABLE>(storage_)); }
void Signal::WakeAll() noexcept { WakeAllConditionVariable(As<CONDITION_VARIABLE>(storage_)); }

bool Thread::Start(void (*run)(void*), void* argument) noexcept {
    if (started_) return false;
    run_ = run;
    argument_ = argument;
    // _beginthreadex rather than CreateThread: the thread calls the C runtime
    const auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &StartRoutine, this, 0, nullptr));
    if (handle == nullptr) return false;
    std::memcpy(storage_, &handle, sizeof handle);
    started_ = true;
    return true;
}

void Thread::Join() noexcept {
    if (!started_) return;
    HANDLE handle;
    std::memcpy(&handle, storage_, sizeof handle);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    started_ = false;
}

}  // namespace threads

unsigned ProcessorCount() noexcept {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<unsigned>(std::popcount(process));
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return std::max<unsigned>(info.dwNumberOfProcessors, 1);
}

}  // namespace platform
