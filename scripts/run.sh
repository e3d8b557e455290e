#!/usr/bin/env bash
# Installs what building and running needs and is missing, builds the
# program Veltrion with its application library (optimised, without debug
# information) and starts it. Arguments are handed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh run

build_dir=${VELTRION_RUN_BUILD_DIR:-build-run}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRION_BUILD_TESTS=OFF \
  -DVELTRION_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target Veltrion
exec "$build_dir/bin/Veltrion" "$@"
