#!/usr/bin/env bash
# Installs the Debian 12 packages Veltrion needs, but only those that are
# missing. "run" (the default of run.sh) takes what building and running the
# program needs; "test" (the default) adds what the tests, benchmarks and the
# Windows syntax check need; "fuzz" adds clang with libFuzzer for the fuzz
# scripts.
#
#   ./scripts/install-deps.sh [run|test|fuzz]
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n
  libzip-dev zlib1g-dev nlohmann-json3-dev libjpeg62-turbo-dev libpng-dev
  fonts-noto-core
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  unzip python3 python3-openpyxl poppler-utils
  g++-mingw-w64-x86-64-posix
)

fuzz_packages=(
  clang libclang-rt-dev
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  fuzz) packages=("${run_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test|fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
