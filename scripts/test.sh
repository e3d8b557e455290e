#!/usr/bin/env bash
# Installs what is missing, builds Veltrion with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test

build_dir=${VELTRION_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check -DVELTRION_BUILD_TESTS=ON
cmake --build "$build_dir" --parallel "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300
