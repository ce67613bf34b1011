#!/usr/bin/env bash
# Builds the benchmarks and reports: whole runs of tolvek against the three
# baselines, then the attempt loop alone. Reports only; it fails on a build
# or run failure, never on a figure.
#   bench/run.sh [extra cmake options, e.g. -DTOLVEK_WORDLIST=/path/list.txt]
# RUNS (default 100) sets the runs of each command; BUILD (default
# build-bench) the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BUILD:-build-bench}"
runs="${RUNS:-100}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BENCH=ON -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# The programs run from fresh copies: how the page cache holds a file's
# pages depends on how the file was written (a linker's scattered writes
# leave small pages, a copy leaves large ones), and reading the embedded list
# costs much more from small ones. Copied, all four start alike.
run="$build/bench-run"
rm -rf "$run"
mkdir -p "$run"
cp "$build/tolvek" "$build/bench/tolvek_baseline" "$build/bench/tolvek_floor" "$build/bench/tolvek_floor_read" "$run/"
tolvek="$run/tolvek"
baseline="$run/tolvek_baseline"
floor="$run/tolvek_floor"
floor_read="$run/tolvek_floor_read"
compare="$build/bench/tolvek_bench_compare"

echo "machine: $(nproc) cores, $(uname -sr), transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo n/a)"
echo "list: $(sed -n 's/^TOLVEK_WORDLIST:FILEPATH=//p' "$build/CMakeCache.txt")"
echo
"$compare" --runs "$runs" --name "default settings" -- "$tolvek" -- "$baseline" -- "$floor" -- "$floor_read"
"$compare" --runs "$runs" --stderr-null --name "help path (-h)" -- "$tolvek" -h -- "$baseline" -- "$floor" -- "$floor_read"
"$compare" --runs "$runs" --name "60 50" -- "$tolvek" 60 50 -- "$baseline" -- "$floor" -- "$floor_read"
echo
"$build/bench/tolvek_attempt_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
