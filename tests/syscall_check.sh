#!/usr/bin/env bash
# A run must make no call that reads or writes another process's memory or
# traces one: sandboxes may kill the process on them.
#   syscall_check.sh STATUS TOLVEK [ARGS...]
set -u
want=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
strace -f -qq -e trace=process_vm_readv,process_vm_writev,ptrace -o "$log" "$@" >/dev/null 2>&1
status=$?
if [ "$status" -ne "$want" ]; then
  echo "exit status $status, want $want"
  exit 1
fi
if [ -s "$log" ]; then
  echo "calls that sandboxes may kill on:"
  cat "$log"
  exit 1
fi
