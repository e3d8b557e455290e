#!/bin/sh
# Builds the logo import's fuzz target with clang's libFuzzer and the
# address and undefined-behaviour sanitizers: the logo import's own
# sources (the import, its decoding, the streamed proofs and the header
# checks) are compiled instrumented; the rest comes from the libraries of a
# build folder (default build/, built with the documents library).
#
#   tests/fuzz/build_company_logo_fuzz.sh [build folder]
#
# into build-fuzz/ (or $VELTRION_FUZZ_BUILD_DIR); scripts/fuzz-company-logo.sh
# builds it and runs it.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${VELTRION_FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$out"
libs=$build/src
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_KEYWORDS -DQT_NO_DEBUG -I"$root/src" $(pkg-config --cflags Qt6Gui Qt6Concurrent) -fPIC \
    "$root/tests/fuzz/company_logo_import_fuzz.cpp" \
    "$root/src/import/company_logo_importer.cpp" \
    "$root/src/import/company_logo_image_decoder.cpp" \
    "$root/src/import/company_logo_stream_reads.cpp" \
    "$root/src/project_io/company_logo_checks.cpp" \
    -Wl,--allow-multiple-definition -Wl,--start-group \
    "$libs/libveltrion_documents.a" "$libs/libveltrion_manufacturing.a" "$libs/libveltrion_drawing.a" \
    "$libs/libveltrion_files.a" "$libs/libveltrion_model.a" -Wl,--end-group \
    $(pkg-config --libs Qt6Widgets Qt6Gui Qt6Concurrent libzip) -ljpeg -lpng16 -lz \
    -o "$out/company_logo_import_fuzz"
echo "$out/company_logo_import_fuzz"
