#!/usr/bin/env bash
# The main job in one command: builds hdim, runs it on the bundled example exchange file in a
# temporary folder, and prints the rewritten JWC_TEMP.TXT and the settings file hdim.dat; the
# picture of the run (hdim --svg) is kept in build/run-example/hdim.svg.
# Usage: scripts/run-example.sh [--set NAME=VALUE]... [--cancel]   (passed on to hdim)
set -euo pipefail
cd "$(dirname "$0")/.."

# The native preset needs CMake, make, a C++ compiler and GoogleTest (it configures the tests too).
missing=()
for p in cmake make g++ libgtest-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "run-example: please install ${missing[*]} (apt-get install ${missing[*]}), or run this as root" >&2
    exit 1
  fi
  echo "run-example: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --preset native >/dev/null
cmake --build --preset native --target velka_hdim -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R examples/. "$work/"

# Prints a file the way the tools wrote it: UTF-8 after its mark, otherwise code page 932.
show() {
  if [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
    tail -c +4 "$1"
  else
    iconv -f CP932 -t UTF-8 "$1"
  fi | tr -d '\r'
}

echo "== the host's exchange file (examples/JWC_TEMP.TXT, code page 932): the indicated points"
show "$work/JWC_TEMP.TXT" | grep '^hp'
echo
picture="$PWD/build/run-example/hdim.svg"
mkdir -p "$(dirname "$picture")"
echo "== hdim --dir <temporary folder> --svg $picture $*   (numbers with your regional separators)"
status=0
build/native/hdim --dir "$work" --svg "$picture" "$@" || status=$?
echo "exit status $status"
echo
echo "== JWC_TEMP.TXT as hdim left it: the commands the host will carry out"
show "$work/JWC_TEMP.TXT"
echo
if [ -f "$picture" ]; then
  echo "== $picture: what the host will draw, the selection in grey, the indicated points in red"
  echo "   and the commands above in their colours (open it in a browser or an image viewer)"
  echo
fi
if [ -f "$work/hdim.dat" ]; then
  echo "== hdim.dat, the settings file (UTF-8 with its mark, CR LF)"
  show "$work/hdim.dat"
else
  echo "== no settings file was written"
fi
exit "$status"
