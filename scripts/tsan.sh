#!/usr/bin/env bash
# Builds the tests of the work shared between threads with ThreadSanitizer
# in a build folder of its own, and runs them: a painter painted on two
# threads at once, the stable ids taken from several threads, the worker
# pool with its hand-overs, helpers and parallel loops, a window painted
# while every worker is held, and the page's opens, saves and exports, the
# drawing panel's recordings, the export dialogs' previews and the logo
# decodes, which all run on that pool. A report from our code fails the run;
# scripts/tsan.supp silences reports whose racing access lies inside Qt's
# own (uninstrumented) libraries. Too slow for CI: run it by hand after
# changing code that threads share.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRION_TSAN_BUILD_DIR:-build-tsan}
jobs=${VELTRION_TSAN_JOBS:-2}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Check -DVELTRION_BUILD_TESTS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -g" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
nice cmake --build "$build_dir" --parallel "$jobs" \
    --target veltrion_model_tests veltrion_drawing_tests veltrion_documents_tests veltrion_ui_tests

export QT_QPA_PLATFORM=offscreen
# Every report fails the test program at once (exit code 66). Tests run
# their command-line tools (poppler's, for the PDF tests) through
# tests/support/tool_runs.h, never through QProcess: QProcess starts its
# child in the parent's memory, where the sanitizer's after-fork code then
# switches off every check and every synchronisation of the starting thread
# for the rest of the program, and marks the program as forked. The
# sanitizer's default then stops the program at its next new thread
# ("starting new threads after multi-threaded fork is not supported"),
# which is kept: a test that starts a tool through QProcess fails here
# instead of leaving the rest of the run unchecked.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
run() {
    echo "== $1 --gtest_filter=$2"
    "$build_dir/tests/$1" --gtest_filter="$2"
}
run veltrion_model_tests 'StableIdAllocator.*:PoolHandOverTest.*:WorkerPoolsTest.*:ParallelForTest.*'
run veltrion_drawing_tests 'CableRasterReplayTest.*:CableRasterDerivationTest.*:IndexedRecordingTest.*:DeferredReleaseTest.*:CablePainterReuseTest.*'
run veltrion_documents_tests \
    'ProfessionalDrawingPdfRendererTest.*:PdfExportSettingsDialogTest.*:PngExportSettingsDialogTest.*:CompanyLogo*'
run veltrion_ui_tests \
    'MainPageFileSessionTest.*:MainPageExportsTest.*:MainPageUnsavedChangesTest.*:DrawingPanelTest.*:DocumentMetadataPanelTest.*:WindowPaintWhileWorkersBusyTest.*'
run veltrion_ui_tests 'DrawingBuildOrchestratorTest.*:DrawingSharpFramesTest.*'
echo "ThreadSanitizer reported nothing."
