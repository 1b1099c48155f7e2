#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in
# build-sanitize/ and runs every test there, the end-to-end runs included.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Ninja where it is installed (a build folder made before keeps the generator it was made with).
if command -v ninja >/dev/null; then export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"; fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILLHALL_SANITIZE=ON -DDRILLHALL_BENCH=OFF
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
