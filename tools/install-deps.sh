#!/bin/sh
# Installs what compose_wordlist.py reads: the Debian word list packages
# and the npm package naughty-words into tools/node_modules (not committed).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pkgs=$(grep -v '^#' "$here/packages.txt" | grep -v '^$')
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi
# Skip apt when everything is already there, so repeated runs are fast.
missing=
for p in $pkgs; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
fi
nw_version=$(sed -n 's/^npm naughty-words \(.*\)$/\1/p' "$here/sources.lock" 2>/dev/null || true)
if [ ! -f "$here/node_modules/naughty-words/package.json" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    $sudo apt-get install -y -q --no-install-recommends npm
  fi
  (cd "$here" && npm install --no-save --no-package-lock --no-audit --no-fund \
     "naughty-words${nw_version:+@$nw_version}")
fi
