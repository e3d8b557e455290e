#!/usr/bin/env bash
# Fuzzes the logo import (tests/fuzz/company_logo_import_fuzz.cpp) with
# libFuzzer under the address and undefined-behaviour sanitizers; any
# finding, a unit slower than a second among them, stops the run and
# leaves its input in the build folder. Needs a build folder with the
# documents library built (default build/); clang with libFuzzer comes from
# install-deps.sh.
#   scripts/fuzz-company-logo.sh [<seconds>=300] [libFuzzer options ...]
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh fuzz

build_dir=${VELTRION_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${1:-300}
shift || true
tests/fuzz/build_company_logo_fuzz.sh "${VELTRION_FUZZ_LIBRARY_BUILD_DIR:-build}" > /dev/null
mkdir -p "$build_dir/company-logo-corpus"
cd "$build_dir"
VELTRION_FUZZ_SEEDS=company-logo-corpus ./company_logo_import_fuzz -runs=0 company-logo-corpus
UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" \
    ./company_logo_import_fuzz -max_total_time="$seconds" -timeout=1 -max_len=65536 -rss_limit_mb=4096 \
    -malloc_limit_mb=1024 "$@" company-logo-corpus
