#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and reports: whole runs of tolvek
# against the baseline, then the attempt loop alone. Reports only; it fails
# on a build or run failure, never on a figure.
#   bench/run.sh [extra cmake options, e.g. -DTOLVEK_WORDLIST=/path/list.txt]
# RUNS (default 100) sets the alternating runs of each command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
runs="${RUNS:-100}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BENCH=ON -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

tolvek="$build/tolvek"
baseline="$build/bench/tolvek_baseline"
compare="$build/bench/tolvek_bench_compare"

echo "machine: $(nproc) cores, $(uname -sr), transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo n/a)"
echo "list: $(sed -n 's/^TOLVEK_WORDLIST:FILEPATH=//p' "$build/CMakeCache.txt")"
echo
"$compare" --runs "$runs" --name "default settings" -- "$tolvek" -- "$baseline"
"$compare" --runs "$runs" --stderr-null --name "help path (-h)" -- "$tolvek" -h -- "$baseline"
"$compare" --runs "$runs" --name "60 50" -- "$tolvek" 60 50 -- "$baseline"
echo
"$build/bench/tolvek_attempt_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
