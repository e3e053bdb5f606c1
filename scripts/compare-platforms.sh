#!/usr/bin/env bash
# Runs the same exchange files through two hdim builds and fails unless both leave byte-identical
# files: every geometric result must have the same bits. Either may be the native hdim, hdim.exe
# (run under Wine), a second native hdim (such as the portable or msvc-path preset's) or an
# AArch64 hdim (run under qemu-user, on the arm64 libraries under VELKA_TARGET_ROOT, / by default).
# Usage: scripts/compare-platforms.sh FIRST_HDIM SECOND_HDIM
set -euo pipefail
native=$1
windows=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/needs.sh"
needs iconv
needs_locale ja_JP.UTF-8
for program in "$native" "$windows"; do
  [ -f "$program" ] || { echo "scripts/compare-platforms.sh: no program $program: build its preset first" >&2; exit 1; }
  case "$program" in
    *.exe) needs wine wineboot wineserver ;;
    *) if [ "$(od -An -tx1 -j18 -N2 "$program" | tr -d ' \n')" = b700 ] && [ "$(uname -m)" != aarch64 ]; then
         needs qemu-aarch64
         [ -n "${VELKA_TARGET_ROOT:-}" ] || needs_package libc6:arm64 libstdc++6:arm64
       fi ;;
  esac
done
source "$here/wine-env.sh"
# The same regional settings on both sides: a Japanese user (full stop, comma grouping, code page 932).
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# Axis angles users draw with most, then reproducible random ones with random points and scales.
cases=("0 1 0 0 100 0 50 30" "30 1 0 0 100 0 50 30" "90 1 0 0 0 100 30 50" "180 1 0 0 -100 0 -50 -30"
       "270 1 0 0 0 -100 -30 -50" "-45 1 0 0 70.7106781186548 -70.7106781186548 50 50"
       "90 50 12.5 7.25 12.5 1007.25 -3 500")
while read -r line; do cases+=("$line"); done < <(awk 'BEGIN { srand(20261222);
  for (i = 0; i < 24; i++) {
    printf "%.12f %d %.9f %.9f %.9f %.9f %.9f %.9f\n", rand() * 720 - 360, 1 + int(rand() * 200),
      rand() * 2000 - 1000, rand() * 2000 - 1000, rand() * 2000 - 1000, rand() * 2000 - 1000,
      rand() * 2000 - 1000, rand() * 2000 - 1000 } }')

# run_hdim PROGRAM FOLDER: hdim on the exchange file in FOLDER, under whatever runs its kind
run_hdim() {
  case "$1" in
    *.exe) wine "$1" --dir "$2" >/dev/null; return ;;
  esac
  # the ELF header's machine field: 0xB7 is AArch64
  if [ "$(od -An -tx1 -j18 -N2 "$1" | tr -d ' \n')" = b700 ] && [ "$(uname -m)" != aarch64 ]; then
    qemu-aarch64 -L "${VELKA_TARGET_ROOT:-/}" "$1" --dir "$2" >/dev/null
  else
    "$1" --dir "$2" >/dev/null
  fi
}

n=0
failed=0
for c in "${cases[@]}"; do
  read -r ang scale x1 y1 x2 y2 x3 y3 <<<"$c"
  n=$((n + 1))
  for side in native windows; do
    d="$work/$n-$side"
    mkdir -p "$d"
    printf 'hk %s\r\nhs %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\ncn1\r\nhp1 %s %s\r\nhp2 %s %s\r\nhp3 %s %s\r\n' \
      "$ang" $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale $scale \
      "$x1" "$y1" "$x2" "$y2" "$x3" "$y3" >"$d/JWC_TEMP.TXT"
  done
  run_hdim "$native" "$work/$n-native"
  run_hdim "$windows" "$work/$n-windows"
  for f in JWC_TEMP.TXT hdim.dat; do
    if ! cmp -s "$work/$n-native/$f" "$work/$n-windows/$f"; then
      echo "compare-platforms: $f differs for axis angle $ang (case $n):"
      diff <(tr -d '\r' <"$work/$n-native/$f") <(tr -d '\r' <"$work/$n-windows/$f") | head -10 || true
      failed=$((failed + 1))
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  echo "compare-platforms: $failed of $((n * 2)) files differ"
  exit 1
fi
echo "compare-platforms: $n exchange files give byte-identical output from $native and $windows"
