#!/usr/bin/env bash
# Renews the committed reference renderings of cable drawings
# (tests/painters/cable_drawing_references) from the current build. Run it
# on purpose after a deliberate change of the drawing's look, and look at
# the new pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRION_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check
cmake --build "$build_dir" --parallel 4 --target veltrion_drawing_tests
QT_QPA_PLATFORM=offscreen VELTRION_RENEW_SCREENSHOTS=1 \
  "$build_dir/tests/veltrion_drawing_tests" --gtest_filter='CableDrawingRenderingTest.*'
git status --short tests/painters/cable_drawing_references
