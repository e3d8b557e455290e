#!/usr/bin/env bash
# Renews the committed reference renderings of cable drawings
# (tests/painters/cable_drawing_references) and the digests of the large
# drawing's recorded scene (tests/painters/cable_scene_digests.txt) from the
# current build. Run it on purpose after a deliberate change of the
# drawing's look, and look at the new pictures before committing them. A
# change meant only to make the drawing faster must renew nothing: the
# digests stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRION_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check
cmake --build "$build_dir" --parallel 4 --target veltrion_drawing_tests
QT_QPA_PLATFORM=offscreen VELTRION_RENEW_SCREENSHOTS=1 \
  "$build_dir/tests/veltrion_drawing_tests" --gtest_filter='CableDrawingRenderingTest.*'
QT_QPA_PLATFORM=offscreen VELTRION_RENEW_SCENE_DIGESTS=1 \
  "$build_dir/tests/veltrion_drawing_tests" --gtest_filter='CableSceneDigestTest.*'
git status --short tests/painters/cable_drawing_references tests/painters/cable_scene_digests.txt
