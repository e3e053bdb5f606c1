#!/usr/bin/env bash
# Real saves seen at the system calls (strace): a tool's save through the library
# (tests/save_probe) and hdim's run, which saves the exchange file and its settings. For every
# file saved, the temporary's data is flushed (fsync, after its last write) before it is renamed
# over the file, and the folder is flushed after that rename: in that order, or a power cut may
# leave an empty or a missing file. Both the named temporary and the unnamed one (O_TMPFILE,
# named by linkat before the rename) are followed.
# Usage: scripts/flush-test.sh [BUILD_DIR]   (default build/native: its hdim and tests/save_probe)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/native}
source scripts/needs.sh
needs strace
for exe in "$build/hdim" "$build/tests/save_probe"; do
  [ -x "$exe" ] || { echo "flush-test: $exe is missing: build the native preset first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check LOG TARGET...: every TARGET renamed into place, its data flushed before and its folder after
check() {
  local log=$1
  shift
  awk -v targets="$*" '
    function result(line,   r) { r = line; sub(/.* = /, "", r); sub(/ .*/, "", r); return r }
    function quoted(line, n,   rest, i, q) {  # the n-th quoted string of the call
      rest = line
      for (i = 1; i <= n; i++) {
        if (!match(rest, /"[^"]*"/)) return ""
        q = substr(rest, RSTART + 1, RLENGTH - 2)
        rest = substr(rest, RSTART + RLENGTH)
      }
      return q
    }
    function argfd(line,   a) { a = line; sub(/^[^(]*\(/, "", a); sub(/[,)].*/, "", a); return a }
    function folder(path) { sub(/\/+$/, "", path); return path }
    function dirname(path) { sub(/\/[^\/]*$/, "", path); return path }
    BEGIN { n = split(targets, t, " "); for (i = 1; i <= n; i++) wanted[t[i]] = 1 }
    { sub(/^[0-9]+ +/, "") }  # the process id of strace -f
    /^(openat|open|creat)\(/ {
      fd = result($0)
      if (fd !~ /^[0-9]+$/) next
      path = quoted($0, 1)
      if ($0 ~ /O_DIRECTORY/) { dir[fd] = folder(path); next }
      if ($0 ~ /O_WRONLY|O_RDWR/ || $0 ~ /^creat/) { file[fd] = ($0 ~ /O_TMPFILE/) ? "" : path; synced[fd] = 0 }
      next
    }
    /^(write|pwrite64|writev)\(/ {
      fd = argfd($0); synced[fd] = 0
      if (fd in file && file[fd] != "") durable[file[fd]] = 0
      next
    }
    /^(fsync|fdatasync)\(/ {
      if (result($0) != "0") next
      fd = argfd($0)
      if (fd in dir) {
        for (x in renamed) if (!(x in late) && dirname(x) == dir[fd]) folderFlushed[x] = 1
        next
      }
      synced[fd] = 1
      if (fd in file && file[fd] != "") durable[file[fd]] = 1
      next
    }
    /^linkat\(/ {
      if (result($0) != "0") next
      from = quoted($0, 1); to = quoted($0, 2)
      if (from ~ /^\/proc\/self\/fd\/[0-9]+$/) {
        fd = from; sub(/.*\//, "", fd)
        file[fd] = to; durable[to] = synced[fd]
      }
      next
    }
    /^close\(/ { fd = argfd($0); delete dir[fd]; delete file[fd]; delete synced[fd]; next }
    /^(rename|renameat|renameat2)\(/ {
      if (result($0) != "0") next
      from = quoted($0, 1); to = quoted($0, 2)
      for (x in renamed) if (!folderFlushed[x]) late[x] = 1  # the flush belongs before the next save
      if (!(to in wanted)) next
      renamed[to] = 1; flushedBefore[to] = (from in durable) && durable[from]; folderFlushed[to] = 0
      next
    }
    END {
      bad = 0
      for (i = 1; i <= n; i++) {
        x = t[i]
        if (!(x in renamed)) { print "  " x ": never renamed into place"; bad = 1; continue }
        if (!flushedBefore[x]) { print "  " x ": its data not flushed before the rename"; bad = 1 }
        if (!folderFlushed[x]) { print "  " x ": its folder not flushed after the rename"; bad = 1 }
        if (flushedBefore[x] && folderFlushed[x]) print "  " x ": data flushed, renamed, folder flushed"
      }
      exit bad
    }' "$log"
}

trace() {  # trace LOG COMMAND...
  local log=$1
  shift
  strace -f -qq -o "$log" \
    -e trace=open,openat,creat,write,pwrite64,writev,fsync,fdatasync,linkat,rename,renameat,renameat2,close "$@"
}

status=0

echo "a tool's save through the library"
mkdir "$work/tool"
cp examples/JWC_TEMP.TXT "$work/tool/"
trace "$work/tool.log" "$build/tests/save_probe" "$work/tool/JWC_TEMP.TXT"
check "$work/tool.log" "$work/tool/JWC_TEMP.TXT" || status=1

echo "hdim: the exchange file and the settings"
mkdir "$work/hdim"
cp examples/JWC_TEMP.TXT "$work/hdim/"
trace "$work/hdim.log" "$build/hdim" --dir "$work/hdim"
check "$work/hdim.log" "$work/hdim/JWC_TEMP.TXT" "$work/hdim/hdim.dat" || status=1

if [ "$status" -ne 0 ]; then
  echo "flush-test: a save is not flushed in order" >&2
  exit 1
fi
echo "flush-test: every save flushed its file before the rename and its folder after"
