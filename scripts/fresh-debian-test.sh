#!/usr/bin/env bash
# Tries the README's two commands as a new user would: in a fresh minimal Debian root (the release
# of this machine, from its configured Debian source, with only git added), on a clone of the
# current commit. Not part of the test command; needs root (debootstrap, chroot, mounts).
# Usage: scripts/fresh-debian-test.sh [CACHE-DIR] [-- COMMAND...]
#   CACHE-DIR keeps the root as a tarball between runs (default: $XDG_CACHE_HOME/velka, or
#   ~/.cache/velka); delete the tarball to build the root anew.
#   COMMAND runs in the clone instead of the two commands, e.g. -- bash scripts/test.sh quick
# The root is unpacked into a temporary folder, removed at the end unless KEEP_ROOT=1.
set -euo pipefail
# The whole script is read before it runs, so that a change to it during a run cannot touch it.
{
cd "$(dirname "$0")/.."
me=scripts/fresh-debian-test.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/velka
if [[ $# -gt 0 && "$1" != -- ]]; then cache=$1; shift; fi
command=()
if [[ $# -gt 0 ]]; then
  [[ "$1" == -- ]] || { echo "usage: $me [CACHE-DIR] [-- COMMAND...]" >&2; exit 64; }
  shift
  command=("$@")
fi

if [[ "$(id -u)" -ne 0 ]]; then
  echo "$me: needs root (debootstrap, chroot and mounts): run it through sudo" >&2
  exit 1
fi
for tool in debootstrap:debootstrap git:git tar:tar mount:mount chroot:coreutils; do
  if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
    echo "$me: needs ${tool%%:*} (Debian package ${tool#*:}): run bash scripts/setup.sh all" >&2
    exit 1
  fi
done

# The release this machine runs, and its configured Debian sources: one-line entries in
# sources.list and *.list, deb822 paragraphs in *.sources. Prints "URI SUITE" for each deb entry.
. /etc/os-release
release=${VERSION_CODENAME:?/etc/os-release names no release}
arch=$(dpkg --print-architecture)
debian_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    awk '
      function flush(   i, j, nu, ns, u, s) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]
        }
        types = uris = suites = ""; enabled = "yes"
      }
      BEGIN { enabled = "yes" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { line = $0; sub(/#.*/, "", line)
        key = tolower(line); sub(/:.*/, "", key)
        value = line; sub(/^[^:]*:[ \t]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "enabled") enabled = tolower(value) }
      END { flush() }' "$f"
  done
}
sources=$(debian_sources)
mirror=$(awk -v s="$release" '$2 == s { print $1; exit }' <<<"$sources")
security=$(awk -v s="$release-security" '$2 == s { print $1; exit }' <<<"$sources")
if [[ -z "$mirror" ]]; then
  echo "$me: no Debian source for $release in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
  exit 1
fi

# The minimal root, built once and kept as a tarball.
tarball=$cache/debian-$release-$arch-minbase.tar.gz
if [[ ! -f "$tarball" ]]; then
  mkdir -p "$cache"
  build=$(mktemp -d "$cache/root.XXXXXX")
  chmod 755 "$build"  # apt's own user reads its lists there
  trap 'rm -rf "$build"' EXIT
  echo "== debootstrap --variant=minbase $release from $mirror (cached in $tarball)"
  debootstrap --variant=minbase --arch="$arch" "$release" "$build" "$mirror" >"$build.log" 2>&1 ||
    { tail -n 20 "$build.log" >&2; echo "$me: debootstrap failed (log: $build.log)" >&2; exit 1; }
  rm -f "$build.log"
  # The suites a fresh installation lists: the release, its updates and its security fixes.
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$mirror" "$release" "$release"
    if [[ -n "$security" ]]; then
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
    fi
  } >"$build/etc/apt/sources.list.d/debian.sources"
  rm -f "$build/etc/apt/sources.list"
  rm -rf "$build/var/cache/apt/archives/"*.deb "$build/var/lib/apt/lists/"*_*
  tar -C "$build" -czf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf "$build"
  trap - EXIT
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/velka-fresh.XXXXXX")
mounted=()
cleanup() {
  local status=$? i p
  # Whatever the run left going in the root (a display, a Wine server) ends with it.
  local left=0
  for p in /proc/[0-9]*; do
    [[ "$(readlink "$p/root" 2>/dev/null)" == "$root" ]] || continue
    kill "${p#/proc/}" 2>/dev/null && left=1
  done
  [[ $left -eq 0 ]] || sleep 2
  for (( i = ${#mounted[@]} - 1; i >= 0; i-- )); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null || true
  done
  if [[ "${KEEP_ROOT:-0}" == 1 ]]; then
    echo "== the root is kept in $root"
  elif awk -v r="$root/" 'index($5, r) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    echo "$me: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
echo "== unpacking $tarball into $root"
tar -C "$root" -xzf "$tarball"
chmod 755 "$root"  # apt's own user reads its lists there
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

mount -t proc proc "$root/proc"
mounted+=("$root/proc")
mount --rbind /sys "$root/sys"
mounted+=("$root/sys")
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mounted+=("$root/dev")
mount --make-rslave "$root/dev"

# The current commit, cloned by the root's own git from a bundle of it.
commit=$(git rev-parse HEAD)
if [[ -n "$(git status --porcelain)" ]]; then
  echo "== note: the working tree has changes that are not committed; the root gets $commit only"
fi
git bundle create "$root/tmp/velka.bundle" HEAD 2>/dev/null

inside() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${CI:+CI=$CI} \
    /bin/bash -c "$1"
}
echo "== adding git to the root"
inside 'export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq git >/dev/null'
inside "git -c advice.detachedHead=false clone -q /tmp/velka.bundle /root/velka && cd /root/velka && git -c advice.detachedHead=false checkout -q --detach $commit"

if [[ ${#command[@]} -eq 0 ]]; then
  script='bash scripts/run-example.sh && bash scripts/test.sh'
else
  script=$(printf '%q ' "${command[@]}")
fi
echo "== in the root, in a clone of $commit: $script"
status=0
inside "cd /root/velka && $script" || status=$?
if [[ $status -ne 0 ]]; then
  echo "$me: FAILED in a fresh $release root (exit status $status): $script" >&2
  exit "$status"
fi
echo "== passed in a fresh $release root: $script"
exit 0
}
