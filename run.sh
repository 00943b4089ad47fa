#!/usr/bin/env bash
# Builds a release build of inkloop and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
# Standard output is the game's (a headless run's JSON line): the build talks on
# standard error. INKLOOP_JOBS caps the build's parallel jobs.
scripts/install-deps.sh >&2
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target inkloop -j"${INKLOOP_JOBS:-$(nproc)}" >&2
exec build/release/inkloop --resources "$PWD/resources" "$@"
