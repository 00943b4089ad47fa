#!/usr/bin/env bash
# Builds a release build of inkloop and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target inkloop -j"$(nproc)"
exec build/release/inkloop --resources "$PWD/resources" "$@"
