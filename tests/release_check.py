#!/usr/bin/env python3
"""Runs the executable under strace and checks that every large anonymous
mapping it made is unmapped again by the time it exits.

usage: release_check.py EXECUTABLE [ARG...]   (exit status of the run is ignored;
stdout goes to /dev/null)"""
import os
import re
import subprocess
import sys
import tempfile

LARGE = 2 << 20
MMAP = re.compile(r"^(?:\d+ +)?mmap\(NULL, (\d+), [^,]+, ([^,]+), -1, 0\) = (0x[0-9a-f]+)")
MUNMAP = re.compile(r"^(?:\d+ +)?munmap\((0x[0-9a-f]+), (\d+)\) += 0")


def main() -> int:
    with tempfile.NamedTemporaryFile(prefix="tolvek-strace-") as log:
        subprocess.run(["strace", "-f", "-e", "trace=mmap,munmap", "-o", log.name, *sys.argv[1:]],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        lines = open(log.name, encoding="utf-8", errors="replace").read().splitlines()

    live = []  # [start, end) of large anonymous mappings, minus what was unmapped
    seen = 0
    for line in lines:
        if m := MMAP.match(line):
            length, flags, address = int(m[1]), m[2], int(m[3], 16)
            if "MAP_ANONYMOUS" in flags and length >= LARGE:
                live.append((address, address + length))
                seen += 1
        elif m := MUNMAP.match(line):
            start = int(m[1], 16)
            end = start + int(m[2])
            remaining = []
            for a, b in live:
                if b <= start or a >= end:
                    remaining.append((a, b))
                    continue
                if a < start:
                    remaining.append((a, start))
                if b > end:
                    remaining.append((end, b))
            live = remaining
    if seen == 0:
        # Every run maps a working copy of the built-in list this large.
        print("no large anonymous mapping seen", file=sys.stderr)
        return 2
    if live:
        for a, b in live:
            print(f"still mapped at exit: {a:#x}..{b:#x} ({b - a} bytes)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
