#include "platform/Keyboard.h"

namespace platform {

namespace {

bool (*escapeProbe)() = nullptr;  // nullptr: the real key, never down here

}  // namespace

bool EscapeDown() { return escapeProbe != nullptr && escapeProbe(); }

void SetEscapeProbe(bool (*probe)()) { escapeProbe = probe; }

}  // namespace platform
