#!/usr/bin/env bash
# Runs every test: native, sanitizers, the Windows build under Wine, the MSVC paths, AArch64 under
# qemu-user, the dialog in a real window, fuzzing for a bounded time.
# Installs what it needs first. Exits non-zero when anything fails.
# Usage: scripts/test.sh [quick]
#   quick: the layout check and the native and sanitizer suites only, the tier to run while working
#   (half a minute once built); CI runs the whole.
set -euo pipefail
cd "$(dirname "$0")/.."

tier=${1:-full}
case "$tier" in
  full|quick) ;;
  *) echo "usage: scripts/test.sh [quick]" >&2; exit 64 ;;
esac

if [ "$tier" = quick ]; then bash scripts/setup.sh native; else bash scripts/setup.sh all; fi
# One locale for every run: UTF-8, which Wine needs to map file names such as 図面.txt to the disk.
# The steps that need a Japanese user's settings set their own.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
jobs=$(nproc 2>/dev/null || echo 2)

step() { printf '\n==== %s\n' "$*"; }

step "the layers of the tree, and path names that survive a case-insensitive checkout"
bash scripts/check-layout.sh

for preset in native asan; do
  step "$preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

if [ "$tier" = quick ]; then
  step "the quick tier passed (the layout, native and sanitizer suites); bash scripts/test.sh runs everything"
  exit 0
fi

step "real saves seen at the system calls: each file flushed before its rename, its folder after"
bash scripts/flush-test.sh build/native

step "mingw: build, and test under Wine"
source scripts/wine-env.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
ctest --preset mingw -j "$jobs"

step "the same exchange files through hdim natively and under Wine: byte-identical output"
bash scripts/compare-platforms.sh build/native/hdim build/mingw/hdim.exe

step "portable: the library's own extended type in place of long double, build and test"
cmake --preset portable >/dev/null
cmake --build --preset portable -j "$jobs"
ctest --preset portable -j "$jobs"

step "the same exchange files through hdim natively and with the portable extended type: byte-identical output"
bash scripts/compare-platforms.sh build/native/hdim build/portable/hdim

step "msvc-path: the paths an MSVC build takes (64-bit long double, no 128-bit integers, no vector lanes), build and test"
cmake --preset msvc-path >/dev/null
cmake --build --preset msvc-path -j "$jobs"
ctest --preset msvc-path -j "$jobs"

step "the same exchange files through hdim natively and on the msvc-path: byte-identical output"
bash scripts/compare-platforms.sh build/native/hdim build/msvc-path/hdim

step "the fast number conversions on the msvc-path against the reference ones: 30 million values"
build/msvc-path/bench/numbers_compare 30

step "aarch64: cross-built, and tested under qemu-user"
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64 -j "$jobs"
ctest --preset aarch64 -j "$jobs"

step "the same exchange files through hdim natively and on AArch64: byte-identical output"
bash scripts/compare-platforms.sh build/native/hdim build/aarch64/hdim

step "the SVG preview: pictures rasterised and checked, natively and under Wine"
bash scripts/preview-test.sh build/native build/mingw

step "velka-svg killed while it replaces its picture: the old or the new one is there, natively and under Wine"
bash scripts/kill-test.sh build/native/velka-svg
bash scripts/kill-test.sh build/mingw/velka-svg.exe 200
wineserver -k 2>/dev/null || true

step "Velka.exe in a real window under Wine"
bash scripts/gui-test.sh

step "a tool of its own against the installed package (native, MinGW, msvc-path, AArch64) and as a subdirectory"
bash scripts/consumer-test.sh

step "the Windows release zip, unpacked and run"
bash scripts/release-test.sh

step "fuzz, side by side for a bounded time: the reader, the whole pipeline, the settings file, the fast number conversions against the reference ones, the portable extended type against the x87 hardware"
fuzz_seconds=${FUZZ_SECONDS:-60}
fuzz_others=$(( fuzz_seconds / 2 > 0 ? fuzz_seconds / 2 : 1 ))
bash scripts/fuzz.sh "$fuzz_seconds" reader pipeline="$fuzz_others" settings="$fuzz_others" \
  numbers="${FUZZ_NUMBERS_SECONDS:-20}" extended="${FUZZ_EXTENDED_SECONDS:-20}"

step "the fast number conversions against the reference ones: 30 million values"
build/native/bench/numbers_compare 30

step "the portable extended type against the x87 hardware: a billion operand pairs per operation (SinL, CosL 100 million)"
build/native/bench/extended_compare "${EXTENDED_PAIRS:-1e9}" 20261225 "${EXTENDED_SINCOS_PAIRS:-1e8}"

step "Atan2 against a 113-bit reference: 6 million operand pairs"
build/native/bench/atan_accuracy 6

step "all tests passed"
