#!/usr/bin/env bash
# Configures and builds Mirelo into build/ (or $MIRELO_BUILD_DIR): every target, or only
# those named in $MIRELO_TARGETS (space-separated). Arguments go to the configure step.
# Optimised without debug information unless CMAKE_BUILD_TYPE says otherwise: debug information
# roughly doubles the objects and the link time, and the two commands of the README don't use it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_BUILD_DIR:-$root/build}
# Each library compiles its sources in batches (MIRELO_UNITY_BUILD), which roughly halves a clean build.
configure=(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-Release}
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DMIRELO_UNITY_BUILD=ON "$@")
# A configure costs seconds even when nothing changed, so it runs only for a new build folder or
# other options; otherwise Ninja re-runs CMake itself when a CMake file changed.
stamp="$build/.mirelo-configured"
wanted="${configure[*]} CC=${CC:-} CXX=${CXX:-}"
if [ ! -f "$build/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  rm -f "$stamp"
  "${configure[@]}"
  printf '%s' "$wanted" >"$stamp"
fi
targets=()
for target in ${MIRELO_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${MIRELO_JOBS:-$(nproc)}" "${targets[@]}"
