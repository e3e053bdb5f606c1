# Sourced by the scripts at their start, so that a missing tool stops them before they begin
# rather than midway. scripts/setup.sh all installs every package named here.
#   needs PROGRAM...      programs looked up on PATH
#   needs_package PKG...  Debian packages without a program of their own (libraries, fonts)
#   needs_locale NAME     a locale the script runs in

# The Debian package of each program the scripts and tests call.
velka_package_of() {
  case "$1" in
    cmake|ctest|cpack) echo cmake ;;
    make) echo make ;;
    g++|gcc) echo g++ ;;
    git) echo git ;;
    clang|clang++) echo clang ;;
    x86_64-w64-mingw32-g++-posix|x86_64-w64-mingw32-gcc-posix) echo g++-mingw-w64-x86-64 ;;
    x86_64-w64-mingw32-windres|x86_64-w64-mingw32-objdump) echo binutils-mingw-w64-x86-64 ;;
    aarch64-linux-gnu-g++) echo g++-aarch64-linux-gnu ;;
    qemu-aarch64) echo qemu-user ;;
    wine|wineboot|winepath) echo wine ;;
    wineserver) echo libwine ;;
    wine64) echo wine64 ;;
    Xvfb) echo xvfb ;;
    openbox) echo openbox ;;
    xdotool) echo xdotool ;;
    xwininfo|xprop) echo x11-utils ;;
    convert|import) echo imagemagick ;;
    rsvg-convert) echo librsvg2-bin ;;
    xmllint) echo libxml2-utils ;;
    unzip) echo unzip ;;
    strace) echo strace ;;
    ps) echo procps ;;
    iconv|locale) echo libc-bin ;;
    debootstrap) echo debootstrap ;;
    *) echo "$1" ;;
  esac
}

velka_missing() {
  echo "scripts/${0##*/}: needs $1 (Debian package $2): run bash scripts/setup.sh all" >&2
}

needs() {
  local program missing=0
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 && continue
    velka_missing "$program" "$(velka_package_of "$program")"
    missing=1
  done
  [ "$missing" -eq 0 ] || exit 1
}

needs_package() {
  local package missing=0
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && continue
    velka_missing "$package" "$package"
    missing=1
  done
  [ "$missing" -eq 0 ] || exit 1
}

needs_locale() {
  local wanted=${1,,}
  wanted=${wanted//-/}
  if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-' | grep -qxF "$wanted"; then
    echo "scripts/${0##*/}: needs the locale $1 (Debian package locales, generated): run bash scripts/setup.sh all" >&2
    exit 1
  fi
}

# needs_built PRESET...: the build folders a script takes its programs from (run from the top)
needs_built() {
  local preset missing=0
  for preset in "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] && continue
    echo "scripts/${0##*/}: needs the $preset preset built:" \
         "cmake --preset $preset && cmake --build --preset $preset" >&2
    missing=1
  done
  [ "$missing" -eq 0 ] || exit 1
}
