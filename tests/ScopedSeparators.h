// The number separators for one scope: set on entry, and on exit those that were there before.
#pragma once

#include "util/MyFunc.h"

namespace testing_support {

class ScopedSeparators {
public:
    // Keeps the separators as they are, to be restored on exit.
    ScopedSeparators() = default;
    // Sets decimalSep and thousandSep (0: no grouping) until the scope ends.
    ScopedSeparators(char16_t decimalSep, char16_t thousandSep) {
        MyFunc::SetRegionalSeparators(decimalSep, thousandSep);
    }
    ~ScopedSeparators() { MyFunc::SetRegionalSeparators(decimal_, thousand_); }
    ScopedSeparators(const ScopedSeparators&) = delete;
    ScopedSeparators& operator=(const ScopedSeparators&) = delete;

private:
    char16_t decimal_ = MyFunc::DecimalSeparator();
    char16_t thousand_ = MyFunc::ThousandSeparator();
};

}  // namespace testing_support
