# The library computes in the 80-bit x87 extended type. Where long double is something else
# (MSVC, where it is double; AArch64, where it is 128-bit), configuring stops with a clear message.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

function(velka_require_extended_precision)
  if(MSVC)
    message(FATAL_ERROR
      "Velka needs long double to be the 80-bit x87 extended type; MSVC makes it a double. "
      "Build with GCC or Clang on x86 or x86-64 (Linux), or with MinGW-w64 GCC for Windows.")
  endif()
  check_cxx_source_compiles([=[
    #include <limits>
    static_assert(std::numeric_limits<long double>::digits == 64, "not x87 extended");
    int main() { return 0; }
  ]=] VELKA_HAS_X87_LONG_DOUBLE)
  if(NOT VELKA_HAS_X87_LONG_DOUBLE)
    message(FATAL_ERROR
      "Velka needs long double to be the 80-bit x87 extended type, which ${CMAKE_CXX_COMPILER_ID} "
      "on ${CMAKE_SYSTEM_PROCESSOR} does not give. Build with GCC or Clang on x86 or x86-64 (Linux), "
      "or with MinGW-w64 GCC for Windows.")
  endif()
endfunction()
