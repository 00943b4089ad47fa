#!/usr/bin/env bash
# Builds inkloop with address and undefined-behaviour sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DINKLOOP_SANITIZE=ON >/dev/null
# INKLOOP_JOBS caps parallel jobs when several builds share one machine.
jobs="${INKLOOP_JOBS:-$(nproc)}"
cmake --build build/asan -j"$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j"$jobs"
