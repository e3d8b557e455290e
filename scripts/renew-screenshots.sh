#!/usr/bin/env bash
# Renews the committed reference screenshots (tests/app/screenshots) from the
# current build. Run it on purpose after a deliberate change of the window's
# look, and look at the new pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRION_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check -DVELTRION_BUILD_TESTS=ON
cmake --build "$build_dir" --parallel 4 --target veltrion_ui_tests
QT_QPA_PLATFORM=offscreen VELTRION_RENEW_SCREENSHOTS=1 \
  "$build_dir/tests/veltrion_ui_tests" --gtest_filter='MainWindowScreenshotTest.*'
git status --short tests/app/screenshots
