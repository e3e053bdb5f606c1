#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine; safe to run again.
# Usage: scripts/setup.sh [native|all]   (native: just the Linux build; all: also Windows, Wine, GUI)
set -euo pipefail

want=${1:-all}
native_pkgs=(git cmake make g++ libgtest-dev googletest)
all_pkgs=("${native_pkgs[@]}" g++-mingw-w64-x86-64 wine wine64 clang libclang-rt-14-dev
          xvfb openbox xdotool x11-utils fonts-ipafont-gothic locales imagemagick procps
          librsvg2-bin libxml2-utils unzip strace
          # scripts/fresh-debian-test.sh builds its root with it; scripts/make-icon.py runs on python3
          debootstrap python3
          # the AArch64 cross build, run under qemu-user on Debian's own arm64 libraries
          g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64)
if [ "$want" = native ]; then pkgs=("${native_pkgs[@]}"); else pkgs=("${all_pkgs[@]}"); fi
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
if [ "$want" = all ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64  # the package lists of arm64 come with the next update
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
  else
    sudo=
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ "$want" = all ]; then
  # The dialog runs in a Japanese locale, so that Wine's ANSI code page is 932.
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
    $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
fi
