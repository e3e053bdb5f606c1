#!/usr/bin/env bash
# Builds the Windows release zip with CPack, unpacks it, checks what it holds, runs the unpacked
# hdim.exe on the example under Wine (its output must equal the native hdim's, byte for byte), and
# the unpacked Velka.exe through one real-window case. Needs the native and mingw presets built.
# Usage: scripts/release-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/needs.sh
needs cmake unzip wine wineserver winepath x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump
needs Xvfb openbox xdotool xwininfo xprop import convert  # the real-window case at its end
needs_locale ja_JP.UTF-8
needs_built native mingw
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8  # a Japanese user: code page 932, '.' and ','
unset LANGUAGE
source scripts/wine-env.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/velka-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "release-test: FAILED: $*" >&2; exit 1; }

version=$(sed -n 's/^#define VELKA_VERSION "\(.*\)"$/\1/p' build/mingw/generated/velka/Version.h)
[ -n "$version" ] || fail "no version in build/mingw/generated/velka/Version.h"
zip=build/mingw/Velka-$version-win64.zip
rm -f "$zip"
cmake --build --preset mingw --target package >/dev/null
[ -f "$zip" ] || fail "$zip was not written"

unzip -q "$zip" -d "$work/unpacked"
dir=$work/unpacked/Velka-$version-win64
for f in Velka.exe hdim.exe velka-svg.exe LICENSE Velka-guide.txt; do
  [ -f "$dir/$f" ] || fail "the zip holds no $f"
done
extra=$(cd "$dir" && ls | grep -vxF -e Velka.exe -e hdim.exe -e velka-svg.exe -e LICENSE -e Velka-guide.txt || true)
[ -z "$extra" ] || fail "the zip holds more than the release: $extra"
# The guide opens in Notepad as it is: UTF-8 with its mark, CR LF, Japanese first.
[ "$(head -c 3 "$dir/Velka-guide.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the guide has no UTF-8 mark"
tail -c +4 "$dir/Velka-guide.txt" | grep -qv $'\r$' && fail "the guide has a line without CR LF"
grep -q 'MIT License' "$dir/LICENSE" || fail "LICENSE is not the MIT licence"
# The programs come stripped: no debug sections, no symbol table.
for f in Velka.exe hdim.exe velka-svg.exe; do
  sections=$(x86_64-w64-mingw32-objdump -h "$dir/$f" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
  [ -z "$sections" ] || fail "$f keeps its debug sections: $sections"
  [ -z "$(x86_64-w64-mingw32-nm "$dir/$f" 2>/dev/null)" ] || fail "$f keeps its symbol table"
done
# One version: project()'s, in the zip's name, the guide and what hdim --version and velka-svg
# --version print.
[ "$version" = "$(sed -n 's/^project(Velka .*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "the zip's version $version is not project()'s"
for program in hdim velka-svg; do
  said=$(cd "$work" && wine "$dir/$program.exe" --version | tr -d '\r')
  [ "${said##* }" = "$version" ] || fail "$program.exe --version says '$said', the zip $version"
done
head -1 "$dir/Velka-guide.txt" | grep -q "バージョン $version"$'\r'"\$" || fail "the guide's Japanese title gives no version $version"
grep -q "version $version"$'\r'"\$" "$dir/Velka-guide.txt" || fail "the guide's English title gives no version $version"
echo "release-test: $(basename "$zip") holds the programs (stripped), LICENSE and the guide, all of version $version"

# The unpacked hdim.exe writes what the native hdim writes.
mkdir -p "$work/win" "$work/native"
cp examples/JWC_TEMP.TXT "$work/win/"
cp examples/JWC_TEMP.TXT "$work/native/"
(cd "$work" && wine "$dir/hdim.exe" --dir "$(winepath -w "$work/win")") || fail "the unpacked hdim.exe exited with $?"
build/native/hdim --dir "$work/native" || fail "the native hdim exited with $?"
cmp "$work/win/JWC_TEMP.TXT" "$work/native/JWC_TEMP.TXT" || fail "the unpacked hdim.exe wrote other commands"
cmp "$work/win/hdim.dat" "$work/native/hdim.dat" || fail "the unpacked hdim.exe wrote other settings"
grep -q '^lc' "$work/win/JWC_TEMP.TXT" || fail "the unpacked hdim.exe wrote no commands"
echo "release-test: the unpacked hdim.exe wrote the example's dimension"


# The unpacked velka-svg.exe draws the example.
(cd "$work" && wine "$dir/velka-svg.exe" "$(winepath -w "$work/win/JWC_TEMP.TXT")" -o "$(winepath -w "$work/example.svg")") ||
  fail "the unpacked velka-svg.exe exited with $?"
grep -q '<svg' "$work/example.svg" || fail "the unpacked velka-svg.exe wrote no picture"
echo "release-test: the unpacked velka-svg.exe drew the example"

wineserver -k 2>/dev/null || true
VELKA_GUI_EXE="$dir/Velka.exe" VELKA_GUI_HDIM="$dir/hdim.exe" VELKA_GUI_ARTEFACTS="$root/build/release-test" \
  bash scripts/gui-test.sh ok_by_keyboard
echo "release-test: the unpacked Velka.exe passed a real-window case"
