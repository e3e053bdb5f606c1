// Reads the user's separators from the platform. Kept apart from the storage, so that a program
// links the platform's regional settings only when it asks for them.
#include "util/MyFunc.h"

#include "platform/Region.h"

namespace MyFunc {

void LoadRegionalSeparators() {
    const platform::Separators s = platform::UserSeparators();
    SetRegionalSeparators(s.decimal, s.thousand);
}

}  // namespace MyFunc
