#!/bin/sh
# Installs what compose_wordlist.py reads: the Debian packages of
# packages.txt, and the npm packages of terms/npm-packages.txt (the
# offensive-term lists, name@version per line) into tools/node_modules,
# which is not committed.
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
# The npm packages, all in one install (npm prunes what a later install
# does not name), when one is missing or at another version.
specs=$(grep -v '^#' "$here/terms/npm-packages.txt" | grep -v '^$')
stale=$(python3 - "$here/node_modules" $specs <<'PY'
import json, os, sys
root = sys.argv[1]
for spec in sys.argv[2:]:
    name, _, version = spec.rpartition("@")
    try:
        with open(os.path.join(root, name, "package.json")) as f:
            ok = json.load(f).get("version") == version
    except (OSError, ValueError):
        ok = False
    if not ok:
        print(spec)
PY
)
if [ -n "$stale" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    $sudo apt-get install -y -q --no-install-recommends npm
  fi
  # shellcheck disable=SC2086
  (cd "$here" && npm install --no-save --no-package-lock --no-audit --no-fund $specs)
fi
