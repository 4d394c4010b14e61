#!/usr/bin/env bash
# Configures and builds Mirelo into build/ (or $MIRELO_BUILD_DIR): every target, or only
# those named in $MIRELO_TARGETS (space-separated). Arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "$@"
targets=()
for target in ${MIRELO_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${MIRELO_JOBS:-$(nproc)}" "${targets[@]}"
