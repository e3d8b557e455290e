#!/usr/bin/env bash
# Runs the benchmarks behind the README's table of the drawing's costs as a
# user of a small laptop meets them: the process pinned to two cores (the
# worker pool then has two threads), beside the same benchmarks on every
# core, medians of three runs. Each run of a row is a process of its own
# (the first edits after an open meet no cache an earlier run warmed).
#
#   ./scripts/bench-two-cores.sh [<build folder>=build-bench] [<filter>]
#
# The build folder holds a Release build with the benchmarks
# (-DCMAKE_BUILD_TYPE=Release -DVELTRION_BUILD_BENCHMARKS=ON); the script
# configures and builds it when it has none. <filter> narrows the rows
# (a regular expression over the benchmark names). The results go to
# <build folder>/bench-results/{two-cores,all-cores}/, one JSON file a run,
# and each row's medians over its runs are printed. The machine's load
# (uptime) is printed before and after: figures taken while other work
# runs are not those of a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-bench}
filter=${2:-'MainPage(FirstEdits|EditKinds|MemoryEditPeak)'}
bench="$build_dir/bench/veltrion_bench"

if [ ! -x "$bench" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELTRION_BUILD_BENCHMARKS=ON -DVELTRION_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build_dir" --target veltrion_bench
fi

cores=$(nproc)
if [ "$cores" -lt 2 ]; then
  echo "needs a machine of at least two cores" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen
echo "load before: $(uptime)"
for setting in two-cores all-cores; do
  out="$build_dir/bench-results/$setting"
  rm -rf "$out"
  mkdir -p "$out"
  if [ "$setting" = two-cores ]; then pin=(taskset -c 0,1); else pin=(); fi
  # Three processes a row, for the rows the filter names.
  "$bench" --benchmark_list_tests --benchmark_filter="$filter" | while read -r row; do
    for run in 1 2 3; do
      file="$out/$(echo "$row" | tr '/:' '__').$run.json"
      "${pin[@]}" "$bench" --benchmark_filter="^${row}\$" --benchmark_out="$file" \
        --benchmark_out_format=json >/dev/null 2>>"$out/log.txt"
    done
  done
  echo "== $setting ($([ "$setting" = two-cores ] && echo 2 || echo "$cores") cores): medians of three"
  python3 scripts/bench_summary.py "$out"
done
echo "load after: $(uptime)"
