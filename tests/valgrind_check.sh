#!/usr/bin/env bash
# Runs the executable under valgrind with the given arguments and fails on any
# memory error or on any block left unreleased at exit.
# usage: valgrind_check.sh EXPECTED_STATUS EXECUTABLE [ARG...]
set -u
expected=$1
shift
log=$(mktemp /tmp/tolvek-valgrind-XXXXXX)
valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=all --log-file="$log" "$@" >/dev/null 2>&1
status=$?
cat "$log"
rm -f "$log"
if [ "$status" -ne "$expected" ]; then
  echo "valgrind run ended with status $status, expected $expected" >&2
  exit 1
fi
