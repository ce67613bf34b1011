#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets there:
# the executable, runnable from its installed place, and the shipped terms.
# usage: install_check.sh BUILD_DIR FILE...   (FILE: paths under the prefix)
set -eu
build=$1
shift
prefix=$(mktemp -d /tmp/tolvek-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/tolvek "$@"; do
  if [ ! -s "$prefix/$file" ]; then
    echo "not installed: $file" >&2
    status=1
  fi
done
lines=$("$prefix/bin/tolvek" | wc -l)
if [ "$lines" -ne 25 ]; then
  echo "installed tolvek printed $lines lines, expected 25" >&2
  status=1
fi
exit $status
