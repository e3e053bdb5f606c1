#include "platform/Keyboard.h"

#include <windows.h>

namespace platform {

namespace {

bool (*escapeProbe)() = nullptr;  // nullptr: the real key

// The key's state at this moment, not whether it was pressed since an earlier call.
bool KeyDownNow() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

}  // namespace

bool EscapeDown() { return escapeProbe != nullptr ? escapeProbe() : KeyDownNow(); }

void SetEscapeProbe(bool (*probe)()) { escapeProbe = probe; }

}  // namespace platform
