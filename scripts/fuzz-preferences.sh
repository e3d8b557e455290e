#!/usr/bin/env bash
# Fuzzes the preferences file's reading and writing (tests/fuzz/
# preferences_json_fuzz.cpp) with libFuzzer under the address and
# undefined-behaviour sanitizers; any finding, a unit slower than a second
# among them, stops the run and leaves its input in the build folder.
# clang with libFuzzer comes from install-deps.sh.
#   scripts/fuzz-preferences.sh [<seconds>=300] [libFuzzer options ...]
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh fuzz

build_dir=${VELTRION_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${1:-300}
shift || true
mkdir -p "$build_dir/preferences-corpus"
# shellcheck disable=SC2046
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Isrc $(pkg-config --cflags Qt6Core) -fPIC \
    tests/fuzz/preferences_json_fuzz.cpp src/preferences/preferences_json.cpp \
    $(pkg-config --libs Qt6Core) -o "$build_dir/preferences_json_fuzz"
# The first two bytes choose the limit (here 128 bytes); the text follows.
printf '\0\200{"preferences.languageMode": "de", "workspace.navigation.width": 120.5, "recent": ["a", 1e5, []]}' \
    > "$build_dir/preferences-corpus/seed.json"
cd "$build_dir"
UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
    ./preferences_json_fuzz -max_total_time="$seconds" -timeout=1 -max_len=1048576 -rss_limit_mb=4096 "$@" \
    preferences-corpus
