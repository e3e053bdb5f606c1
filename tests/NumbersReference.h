// StrToD and DToStr as they were first written, from plain exact rules and the standard library's
// own conversions. Not used by the product: the comparison program and the differential fuzz
// target hold the fast versions in MyFunc against these, value by value.
#pragma once

#include <string>
#include <string_view>

namespace testing_support::Reference {

double StrToD(std::u16string_view s);  // the same double as MyFunc::StrToD, to the last bit
std::u16string DToStr(double x);        // the same text as MyFunc::DToStr

}  // namespace testing_support::Reference
