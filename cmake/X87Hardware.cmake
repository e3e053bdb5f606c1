# VELKA_X87_HARDWARE: long double is the x87 type on x86-64, so SoftExtended can be compared with
# the hardware (bench/extended_compare, tests/fuzz/extended_fuzz).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <cfloat>
#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384 || !defined(__x86_64__)
#error no x87 long double
#endif
int main() { return 0; }
]=] VELKA_X87_HARDWARE)
