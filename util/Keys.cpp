// MyFunc: the Escape key.
#include "util/MyFunc.h"

#include "platform/Keyboard.h"

namespace MyFunc {

bool EscPressed() { return platform::EscapeDown(); }

}  // namespace MyFunc
