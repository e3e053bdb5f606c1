#!/usr/bin/env bash
# Checks the layers of the tree and that it can be checked out on a case-insensitive file system:
# platform/ includes nothing of util/, gaibu/, app/; util/ nothing of gaibu/ or app/; gaibu/
# nothing of app/; only platform/ and app/win32/ include system headers; no two tracked paths
# differ only in letter case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/needs.sh
needs git

status=0
# forbid DIR PATTERN WHAT: no file under DIR includes a header matching PATTERN
forbid() {
  local hits
  hits=$(git ls-files -- "$1" | grep -E '\.(h|cpp)$' | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)" || true)
  if [ -n "$hits" ]; then
    echo "check-layout: $1 must not include $3:" >&2
    echo "$hits" >&2
    status=1
  fi
}
forbid platform/ 'util/|gaibu/|app/|preview/' 'util/, gaibu/, app/ or preview/'
forbid util/ 'gaibu/|app/|preview/' 'gaibu/, app/ or preview/'
forbid gaibu/ 'app/|preview/' 'app/ or preview/'
forbid preview/ 'app/' 'app/'
# system headers: only platform/ and the dialog's window
for dir in util/ gaibu/ app/ preview/; do
  hits=$(git ls-files -- "$dir" | grep -E '\.(h|cpp)$' | grep -v '^app/win32/' |
         xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|winbase|commctrl|imm|unistd|fcntl|iconv|langinfo|locale|dirent)\.h>|<sys/' || true)
  if [ -n "$hits" ]; then
    echo "check-layout: only platform/ and app/win32/ include system headers:" >&2
    echo "$hits" >&2
    status=1
  fi
done

clashes=$(git ls-files | sort -u | tr '[:upper:]' '[:lower:]' | sort | uniq -d)
if [ -n "$clashes" ]; then
  echo "check-layout: tracked paths that differ only in letter case:" >&2
  echo "$clashes" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-layout: layers and path names are as they should be"
exit "$status"
