// The Escape key's state.
#pragma once

namespace platform {

// Windows: the key is held down now; POSIX: never.
bool EscapeDown();
// For tests: replace the probe EscapeDown asks; nullptr restores the real one.
void SetEscapeProbe(bool (*probe)());

}  // namespace platform
