#!/usr/bin/env bash
# Proves that every source of Veltrion compiles alone. The usual build
# compiles sources in unity batches with precompiled headers, where a file
# that forgets an include still compiles because a neighbour made it. This
# script configures a build without either (build-alone/, or
# VELTRION_ALONE_BUILD_DIR) and then
#
#   ./scripts/compile-alone.sh           checks every source, test and
#                                        benchmark, and every header on its
#                                        own, for syntax and meaning
#                                        (-fsyntax-only), several at a time
#   ./scripts/compile-alone.sh src/painters tests/painters
#                                        checks only the sources and headers
#                                        under these folders
#   ./scripts/compile-alone.sh --build   builds everything from it instead
#                                        (slower: code is generated and linked)
#
# VELTRION_JOBS sets how many compile at once (default: every core).
# The headers are checked through the generated sources of the header check
# (-DVELTRION_CHECK_HEADERS=ON), here without precompiled headers, so a
# header that forgets a Qt or standard include fails too.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRION_ALONE_BUILD_DIR:-build-alone}
jobs=${VELTRION_JOBS:-$(nproc)}
mode=${1:-syntax}
[ "$mode" = --build ] || mode=syntax

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check \
  -DVELTRION_BUILD_TESTS=ON -DVELTRION_BUILD_BENCHMARKS=ON \
  -DVELTRION_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DVELTRION_CHECK_HEADERS=ON >/dev/null

case "$mode" in
  syntax) exec python3 scripts/compile_alone.py "$build_dir/compile_commands.json" --jobs "$jobs" "$@" ;;
  --build) exec cmake --build "$build_dir" --parallel "$jobs" ;;
  *)
    echo "usage: $0 [--build]" >&2
    exit 2
    ;;
esac
