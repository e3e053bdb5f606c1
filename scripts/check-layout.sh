#!/usr/bin/env bash
# Checks the layers of the tree and that it can be checked out on a case-insensitive file system:
# platform/ includes nothing of util/, gaibu/, app/; util/ nothing of gaibu/ or app/; gaibu/
# nothing of app/; preview/ nothing of app/ or platform/ and only the public headers of gaibu/
# and util/; only platform/ and app/win32/ include system headers; no two tracked paths differ
# only in letter case.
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
forbid preview/ 'app/|platform/' 'app/ or platform/'
# preview/ is built as a consumer of the library would be: of gaibu/ and util/ only the public
# headers, those CMakeLists.txt stages for velka_gaibu and velka_util
public=$(awk '/^velka_library\(velka_(gaibu|util) /{on = 1}
              on && /SOURCES/ {on = 0}
              on {for (i = 1; i <= NF; i++) if ($i ~ /^(gaibu|util)\/.*\.h$/) print $i}' CMakeLists.txt)
if [ -z "$public" ]; then
  echo "check-layout: no public headers of velka_gaibu and velka_util found in CMakeLists.txt" >&2
  status=1
fi
hits=$(git ls-files -- preview/ | grep -E '\.(h|cpp)$' |
       xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](gaibu|util)/' |
       grep -vF -f <(printf '"%s"\n' $public) || true)
if [ -n "$hits" ]; then
  echo "check-layout: preview/ may include only the public headers of gaibu/ and util/ ($(echo $public)):" >&2
  echo "$hits" >&2
  status=1
fi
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
