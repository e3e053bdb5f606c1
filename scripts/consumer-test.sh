#!/usr/bin/env bash
# Builds the first tool of examples/first-tool as a project of its own against the library:
# installed into a temporary prefix and found with find_package, natively, with the MinGW
# toolchain (the .exe runs under Wine), with the msvc-path preset's flags and with the AArch64
# cross compiler (run under qemu-user); and taken with add_subdirectory beside targets named
# util, platform and app. Each tool runs on the example exchange file; its output is checked, and
# each build's bytes are compared with the native one's.
# Needs the native, portable, mingw, msvc-path and aarch64 presets built. Usage: scripts/consumer-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/needs.sh
needs cmake make g++ iconv x86_64-w64-mingw32-g++-posix wine wineserver aarch64-linux-gnu-g++ qemu-aarch64
needs_package libc6:arm64 libstdc++6:arm64
needs_built native portable mingw msvc-path aarch64
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d "${TMPDIR:-/tmp}/velka-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The line the first tool writes for the example's first two points, in pen colour 2.
expected=$'lc2\r\n0 0 1000 0\r\n'
fail() { echo "consumer-test: FAILED: $*" >&2; exit 1; }

# run_tool EXE [RUNNER...]: runs the tool beside a copy of the example and checks what it wrote.
run_tool() {
  local exe=$1 dir
  shift
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$exe" "$dir/"
  cp examples/JWC_TEMP.TXT "$dir/"
  (cd "$dir" && "$@" "./$(basename "$exe")") || fail "$exe exited with $?"
  local got
  got=$(iconv -f CP932 -t UTF-8 "$dir/JWC_TEMP.TXT"; echo x)
  [ "${got%x}" = "$expected" ] || fail "$exe wrote: $(od -c "$dir/JWC_TEMP.TXT" | head -5)"
  if [ -z "${native_output:-}" ]; then
    native_output=$dir/JWC_TEMP.TXT
  else
    cmp -s "$native_output" "$dir/JWC_TEMP.TXT" || fail "$exe wrote other bytes than the native tool"
  fi
  echo "consumer-test: $(basename "$exe")${1:+ under $1} wrote the line"
}

echo "consumer-test: find_package, native, asking for C++17"
cmake --install build/native --prefix "$work/native" --component library >/dev/null
[ -f "$work/native/include/gaibu/JwwGaibu.h" ] && [ -f "$work/native/include/util/MyFunc.h" ] ||
  fail "the public headers were not installed"
extra=$(cd "$work/native/include" && find . -type f | grep -v -e '^./gaibu/JwwGaibu.h$' -e '^./util/MyFunc.h$' \
        -e '^./util/Extended.h$' -e '^./preview/Preview.h$' || true)
[ -z "$extra" ] || fail "headers beyond the public ones were installed: $extra"
cmake -S examples/first-tool -B "$work/native-tool" -DCMAKE_PREFIX_PATH="$work/native" \
  -DCMAKE_CXX_STANDARD=17 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/native-tool" -j "$jobs" >/dev/null
run_tool "$work/native-tool/first_tool"

echo "consumer-test: a package built with VELKA_PORTABLE_EXTENDED gives its users the same type"
cmake --install build/portable --prefix "$work/portable" --component library >/dev/null
mkdir -p "$work/pe"
cat >"$work/pe/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(SeesTheType LANGUAGES CXX)
find_package(Velka 1.1 REQUIRED)
if(NOT Velka_PORTABLE_EXTENDED)
  message(FATAL_ERROR "the package does not say it was built with VELKA_PORTABLE_EXTENDED")
endif()
add_executable(sees main.cpp)
target_link_libraries(sees PRIVATE Velka::MyFunc)
CMAKE
cat >"$work/pe/main.cpp" <<'CPP'
#include <type_traits>
#include "util/MyFunc.h"
static_assert(std::is_same_v<MyFunc::Extended, MyFunc::SoftExtended>, "the consumer sees long double");
int main() { return static_cast<double>(MyFunc::SinL(MyFunc::kFullTurn / 4)) == 1.0 ? 0 : 1; }
CPP
cmake -S "$work/pe" -B "$work/pe/build" -DCMAKE_PREFIX_PATH="$work/portable" >/dev/null ||
  fail "a consumer of the portable package was not configured"
cmake --build "$work/pe/build" >/dev/null || fail "a consumer of the portable package did not build with SoftExtended"
"$work/pe/build/sees" || fail "SinL of a quarter turn is not 1 in the portable package"

echo "consumer-test: a version the package does not satisfy is refused"
mkdir -p "$work/v2"
cat >"$work/v2/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(WantsTwo LANGUAGES CXX)
find_package(Velka 2.0 REQUIRED)
CMAKE
if cmake -S "$work/v2" -B "$work/v2/build" -DCMAKE_PREFIX_PATH="$work/native" >/dev/null 2>&1; then
  fail "find_package(Velka 2.0) was satisfied by $(grep -m1 'project(Velka' CMakeLists.txt)"
fi

echo "consumer-test: a compiler whose long double is not the x87 type configures: the library's own type"
cmake -S examples/first-tool -B "$work/ld64" -DCMAKE_PREFIX_PATH="$work/native" \
  -DCMAKE_CXX_FLAGS=-mlong-double-64 >"$work/ld64.log" 2>&1 ||
  fail "a consumer with a 64-bit long double was refused: $(tail -5 "$work/ld64.log")"
cmake -S . -B "$work/ld64-project" -DCMAKE_CXX_FLAGS=-mlong-double-64 -DVELKA_TESTS=OFF \
  >"$work/ld64-project.log" 2>&1 ||
  fail "the project itself was refused with a 64-bit long double: $(tail -5 "$work/ld64-project.log")"

echo "consumer-test: add_subdirectory beside util, platform and app, without GoogleTest"
cmake -S tests/consumer -B "$work/subdir" -DVELKA_SOURCE_DIR="$root" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/subdir" -j "$jobs" >/dev/null
run_tool "$work/subdir/first-tool/first_tool"

echo "consumer-test: find_package with the MinGW toolchain"
source scripts/wine-env.sh
cmake --install build/mingw --prefix "$work/win" --component library >/dev/null
cmake -S examples/first-tool -B "$work/win-tool" -DCMAKE_PREFIX_PATH="$work/win" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXE_LINKER_FLAGS="-static" >/dev/null
cmake --build "$work/win-tool" -j "$jobs" >/dev/null
run_tool "$work/win-tool/first_tool.exe" wine

echo "consumer-test: find_package with the msvc-path preset's flags (64-bit long double, the generic paths, no GNU extensions)"
msvc_flags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' build/msvc-path/CMakeCache.txt)
[ -n "$msvc_flags" ] || fail "build/msvc-path was configured without its flags"
cmake --install build/msvc-path --prefix "$work/msvc-path" --component library >/dev/null
cmake -S examples/first-tool -B "$work/msvc-path-tool" -DCMAKE_PREFIX_PATH="$work/msvc-path" \
  -DCMAKE_CXX_FLAGS="$msvc_flags -DVELKA_GENERIC_PATHS" -DCMAKE_CXX_EXTENSIONS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/msvc-path-tool" -j "$jobs" >/dev/null
run_tool "$work/msvc-path-tool/first_tool"

echo "consumer-test: find_package with the AArch64 cross compiler"
cmake --install build/aarch64 --prefix "$work/aarch64" --component library >/dev/null
cmake -S examples/first-tool -B "$work/aarch64-tool" -DCMAKE_PREFIX_PATH="$work/aarch64" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/aarch64-tool" -j "$jobs" >/dev/null
run_tool "$work/aarch64-tool/first_tool" qemu-aarch64 -L "${VELKA_TARGET_ROOT:-/}"
