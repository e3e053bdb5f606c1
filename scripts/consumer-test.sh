#!/usr/bin/env bash
# Builds the first tool of examples/first-tool as a project of its own against the library:
# installed into a temporary prefix and found with find_package, natively, with the msvc-path
# preset's flags and with the AArch64 cross compiler (run under qemu-user); and taken with
# add_subdirectory beside targets named util, platform and app. Runs every block of
# docs/library.md as printed: the install (its layout and its one version checked), the
# find_package, add_subdirectory and FetchContent projects (FetchContent from a file:// clone of
# this tree), the picture of a run, the code fragments, and the Windows build on the installed
# toolchain, whose tool must import no DLL but Windows' own and runs under Wine from a folder
# holding nothing else. Each tool runs on the example exchange file; its output is checked, and
# each build's bytes are compared with the native one's.
# Needs the native, portable, mingw, msvc-path and aarch64 presets built. Usage: scripts/consumer-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/needs.sh
needs cmake make g++ git iconv xmllint x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver \
  aarch64-linux-gnu-g++ qemu-aarch64
needs_package libc6:arm64 libstdc++6:arm64
needs_built native portable mingw msvc-path aarch64
jobs=${VELKA_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}  # the guide's cmake --build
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
        -e '^./util/Extended.h$' -e '^./preview/Preview.h$' -e '^./gaibu/EntityKinds.h$' -e '^./gaibu/Drawing.h$' \
        -e '^./gaibu/PenColours.h$' || true)
[ -z "$extra" ] || fail "headers beyond the public ones were installed: $extra"
cmake -S examples/first-tool -B "$work/native-tool" -DCMAKE_PREFIX_PATH="$work/native" \
  -DCMAKE_CXX_STANDARD=17 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/native-tool" -j "$jobs" >/dev/null
run_tool "$work/native-tool/first_tool"

# ---- the guide's blocks, run as printed
guide=$root/docs/library.md
# snippet NAME FILE: the fenced block after "<!-- snippet: NAME -->"
snippet() {
  local text
  text=$(awk -v marker="<!-- snippet: $1 -->" '
    $0 == marker { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```$/ { exit }
    found == 2 { print }' "$2")
  [ -n "$text" ] || fail "$2 has no block $1"
  printf '%s\n' "$text"
}
# every block the test takes is there (a block missing inside $(...) would run as nothing)
for name in install find-package build-tool install-win64 build-tool-win64 add-subdirectory fetch-content \
            includes first-tool run-picture adders entall entall-declaration used-entries visitor; do
  snippet $name "$guide" >/dev/null
done
for name in writes written; do snippet $name "$root/docs/format.md" >/dev/null; done
# every fenced block of the guide and of the format description is one the test runs
for doc in docs/library.md docs/format.md; do
  unmarked=$(awk '/^```/ { if (!open && prev !~ /^<!-- snippet: .* -->$/) print FILENAME ":" NR; open = !open }
                  { prev = $0 }' "$doc")
  [ -z "$unmarked" ] || fail "blocks the test does not run: $unmarked"
done

echo "consumer-test: the guide's install, find_package and build blocks"
home=$work/home
mkdir -p "$home" "$work/guide-tool"
HOME=$home bash -euo pipefail -c "$(snippet install $guide)" >"$work/guide-install.log" 2>&1 ||
  fail "the guide's install block failed: $(tail -5 "$work/guide-install.log")"
prefix=$home/velka
for f in bin/hdim bin/velka-svg include/gaibu/JwwGaibu.h include/util/MyFunc.h include/preview/Preview.h \
         lib/libvelka_gaibu.a lib/cmake/Velka/VelkaConfig.cmake lib/cmake/Velka/mingw-w64-x86_64.cmake \
         share/doc/velka/LICENSE share/doc/velka/Velka-guide.txt share/doc/velka/library.md \
         share/doc/velka/format.md share/doc/velka/examples/JWC_TEMP.TXT \
         share/doc/velka/examples/every-kind/JWC_TEMP.TXT; do
  [ -f "$prefix/$f" ] || fail "the install holds no $f"
done
top=$(ls "$prefix" | tr '\n' ' ')
[ "$top" = "bin include lib share " ] || fail "the install's top holds: $top"
# one version: project(), the programs' --version, the user guide
version=$(sed -n 's/^project(Velka .*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "project() gives no three-part version: '$version'"
for program in hdim velka-svg; do
  said=$("$prefix/bin/$program" --version)
  [ "${said##* }" = "$version" ] || fail "$program --version says '$said', the project $version"
done
grep -q "version $version"$'\r'"\$" "$prefix/share/doc/velka/Velka-guide.txt" ||
  fail "the user guide does not give version $version"
snippet find-package $guide >"$work/guide-tool/CMakeLists.txt"
snippet first-tool $guide >"$work/guide-tool/main.cpp"
(cd "$work/guide-tool" && P=$prefix bash -euo pipefail -c "$(snippet build-tool $guide)") >"$work/guide-tool.log" 2>&1 ||
  fail "the guide's first tool did not build: $(tail -5 "$work/guide-tool.log")"
run_tool "$work/guide-tool/build/tool"
# the README shows the same first tool, indented
indented=$(snippet first-tool $guide | sed 's/^\(..*\)$/    \1/')
[[ $(<README.md) == *"$indented"* ]] || fail "README.md's first tool is not the guide's, as built here"

echo "consumer-test: the guide's includes and its picture of a run"
mkdir -p "$work/guide-picture"
snippet find-package $guide | sed 's/Velka::JwwGaibu/Velka::Preview/' >"$work/guide-picture/CMakeLists.txt"
snippet includes $guide >"$work/guide-picture/includes.cpp"
echo 'target_sources(tool PRIVATE includes.cpp)' >>"$work/guide-picture/CMakeLists.txt"
snippet run-picture $guide >"$work/guide-picture/main.cpp"
(cd "$work/guide-picture" && P=$prefix bash -euo pipefail -c "$(snippet build-tool $guide)") >"$work/guide-picture.log" 2>&1 ||
  fail "the guide's picture tool did not build: $(tail -5 "$work/guide-picture.log")"
dir=$(mktemp -d "$work/run.XXXXXX")
cp "$work/guide-picture/build/tool" examples/JWC_TEMP.TXT "$dir/"
(cd "$dir" && ./tool) || fail "the guide's picture tool exited with $?"
xmllint --noout "$dir/run.svg" || fail "the guide's picture tool wrote no SVG"
# the host's selection in grey, the points in red, the tool's line in its colour on top of them
grep -q '<path color="#a0a0a0"' "$dir/run.svg" || fail "the picture shows no selection in grey"
last=$(grep '<path' "$dir/run.svg" | tail -1)
[[ $last != *'#a0a0a0'* && $last != *'#e00000'* ]] || fail "the tool's line is not on top: $last"

echo "consumer-test: the guide's fragments of code"
mkdir -p "$work/guide-fragments"
snippet find-package $guide >"$work/guide-fragments/CMakeLists.txt"
{
  echo '#include "gaibu/JwwGaibu.h"'
  echo 'static void adders(JwwGaibu::TJGdata& jg) {'; snippet adders $guide; echo '}'
  echo 'static void entall(JwwGaibu::TJGdata& jg) {'; snippet entall $guide; echo '}'
  echo 'static double used(const JwwGaibu::TJGdata& jg) { double total = 0;'; snippet used-entries $guide
  echo 'return total; }'
  snippet visitor $guide
  cat <<'CPP'
int main() {
    JwwGaibu::TJGdata jg;
    jg.S_Init();
    adders(jg);
    if (jg.EntLineN != 2 || jg.EntLine[0].att.Col != 3 || jg.EntLine[1].att.Lay != 5) return 1;
    // the view and the visitor see the two lines the adders added, and nothing beyond them
    const double span = (jg.EntLine[0].x2 - jg.EntLine[0].x1) + (jg.EntLine[1].x2 - jg.EntLine[1].x1);
    if (used(jg) != span || LinesOf(jg) != 2) return 3;
    entall(jg);
    // the second call puts everything on layer 3 in pen colour 5
    bool layer3 = false, colour5 = false;
    for (int i = 0; i < jg.t_MemN; ++i) {
        layer3 = layer3 || jg.t_Mem[i] == u"ly3";
        colour5 = colour5 || jg.t_Mem[i] == u"lc5";
    }
    return layer3 && colour5 ? 0 : 2;
}
CPP
} >"$work/guide-fragments/main.cpp"
(cd "$work/guide-fragments" && P=$prefix bash -euo pipefail -c "$(snippet build-tool $guide)") >"$work/guide-fragments.log" 2>&1 ||
  fail "the guide's fragments did not build: $(tail -5 "$work/guide-fragments.log")"
"$work/guide-fragments/build/tool" || fail "the guide's fragments did not do what the guide says (exit $?)"
# the whole-model writers' declarations as the header has them
declared=$(tr -d ' \n' <gaibu/JwwGaibu.h)
while IFS= read -r line; do
  [[ $declared == *"$(tr -d ' ' <<<"$line")"* ]] || fail "the header does not declare: $line"
done < <(snippet entall-declaration $guide)

echo "consumer-test: the exchange file's description: each file block reads as it says, the commands write what it shows"
format=$root/docs/format.md
mkdir -p "$work/format"
awk -v dir="$work/format" '
  /^<!-- snippet: reads .* -->$/ {
    n++; kinds = $0; sub(/^<!-- snippet: reads /, "", kinds); sub(/ -->$/, "", kinds)
    print kinds >(dir "/" n ".kinds"); close(dir "/" n ".kinds"); want = 1; next }
  want == 1 && /^```/ { want = 2; next }
  want == 2 && /^```$/ { want = 0; close(dir "/" n ".txt"); next }
  want == 2 { print >(dir "/" n ".txt") }' "$format"
snippet find-package $guide >"$work/format/CMakeLists.txt"
{
  cat <<'CPP'
// reads FILE: the kinds of the entities read, in order, or "none"; writes FILE: the fragment's commands
#include <cstdio>
#include <string>
#include "gaibu/JwwGaibu.h"
#include "util/MyFunc.h"
int main(int argc, char** argv) {
    if (argc != 3) return 64;
    const std::string name = argv[2];
    const std::u16string file(name.begin(), name.end());  // ASCII: the test's own folder
    JwwGaibu::TJGdata jg;
    if (std::string(argv[1]) == "reads") {
        jg.OpenTempFile(file);
        if (jg.LastReadStatus() != JwwGaibu::TReadStatus::Ok) return 1;
        if (jg.EntN == 0) std::printf("none");
        for (int i = 0; i < jg.EntN; ++i) std::printf(i ? " %d" : "%d", jg.EntNo[i].yn);
        std::printf("\n");
        return 0;
    }
    MyFunc::SetRegionalSeparators(u'.', 0);
    jg.S_Init();
CPP
  snippet writes "$format"
  cat <<'CPP'
    jg.SaveTempFile(file);
    return jg.LastSaveStatus() == JwwGaibu::TSaveStatus::Ok ? 0 : 1;
}
CPP
} >"$work/format/main.cpp"
(cd "$work/format" && P=$prefix bash -euo pipefail -c "$(snippet build-tool $guide)") >"$work/format.log" 2>&1 ||
  fail "the format checker did not build: $(tail -5 "$work/format.log")"
blocks=0
for kinds in "$work"/format/*.kinds; do
  block=${kinds%.kinds}.txt
  sed 's/$/\r/' "$block" | iconv -f UTF-8 -t CP932 >"$work/format/JWC_TEMP.TXT"
  got=$("$work/format/build/tool" reads "$work/format/JWC_TEMP.TXT") || fail "$(head -1 "$block") ... was not read"
  [ "$got" = "$(cat "$kinds")" ] || fail "docs/format.md's block that begins $(head -1 "$block") reads as kinds '$got', not '$(cat "$kinds")'"
  blocks=$((blocks + 1))
done
[ "$blocks" -ge 1 ] || fail "docs/format.md has no file block"
"$work/format/build/tool" writes "$work/format/written.txt" || fail "the format's commands were not saved"
iconv -f CP932 -t UTF-8 "$work/format/written.txt" | tr -d '\r' >"$work/format/written.utf8"
snippet written "$format" | diff - "$work/format/written.utf8" >"$work/format/written.diff" ||
  fail "docs/format.md shows other lines than its commands write: $(head -20 "$work/format/written.diff")"
[ "$(grep -c $'\r$' "$work/format/written.txt")" = "$(wc -l <"$work/format/written.txt")" ] ||
  fail "the commands' lines do not all end in CR LF"
echo "consumer-test: docs/format.md's $blocks file blocks and its commands are right"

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

echo "consumer-test: the guide's add_subdirectory and FetchContent blocks, on a clone of this tree"
# the published repository: this tree's files as one commit on main
published=$work/published
mkdir -p "$published"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar -c --null -T - | tar -x -C "$published"
(cd "$published" && git init -q -b main && git add -A &&
  git -c user.name=consumer-test -c user.email=consumer-test@localhost -c commit.gpgsign=false commit -q -m "the tree under test") ||
  fail "the tree could not be made a repository"
# the guide's project without its find_package, and the block that takes Velka in its place
project_head=$(snippet find-package $guide | grep -v -e '^find_package(' -e '^target_link_libraries(')
for way in add-subdirectory fetch-content; do
  mkdir -p "$work/$way"
  { printf '%s\n' "$project_head"; snippet $way $guide; } |
    sed "s|<the Velka repository>|file://$published|" >"$work/$way/CMakeLists.txt"
  snippet first-tool $guide >"$work/$way/main.cpp"
  [ $way = fetch-content ] || ln -s "$published" "$work/$way/velka"
  (cd "$work/$way" && P=$prefix bash -euo pipefail -c "$(snippet build-tool $guide)") >"$work/$way.log" 2>&1 ||
    fail "the guide's $way block did not build: $(tail -5 "$work/$way.log")"
  run_tool "$work/$way/build/tool"
done

echo "consumer-test: the guide's Windows blocks: the installed toolchain, a tool that needs no DLL"
source scripts/wine-env.sh
HOME=$home bash -euo pipefail -c "$(snippet install-win64 $guide)" >"$work/guide-win64.log" 2>&1 ||
  fail "the guide's Windows install block failed: $(tail -5 "$work/guide-win64.log")"
(cd "$work/guide-tool" && P=$home/velka-win64 bash -euo pipefail -c "$(snippet build-tool-win64 $guide)") \
  >"$work/guide-tool-win64.log" 2>&1 ||
  fail "the guide's Windows tool did not build: $(tail -5 "$work/guide-tool-win64.log")"
exe=$work/guide-tool/build-win64/tool.exe
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || fail "no imports read from $exe"
for dll in $dlls; do
  case $dll in
    kernel32.dll|user32.dll|advapi32.dll|msvcrt.dll|shell32.dll|ole32.dll|api-ms-win-*) ;;
    *) fail "$exe needs $dll beside it" ;;
  esac
done
# under Wine from a folder that holds the tool and the exchange file only, with no path to MinGW's DLLs
WINEPATH= run_tool "$exe" wine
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
