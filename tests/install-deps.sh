#!/bin/sh
# Installs, on Debian, what building and testing tolvek needs and is missing:
# the compiler, CMake, GoogleTest, valgrind, strace and Python. With --bench,
# also Google Benchmark for bench/run.sh. Installs nothing when all is there.
#   sh tests/install-deps.sh [--bench]
set -eu
packages="g++ cmake make libgtest-dev valgrind strace python3"
for arg in "$@"; do
  case $arg in
    --bench) packages="$packages libbenchmark-dev" ;;
    *) echo "usage: sh tests/install-deps.sh [--bench]" >&2; exit 2 ;;
  esac
done
missing=
for p in $packages; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
