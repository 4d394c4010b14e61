#!/usr/bin/env bash
# Builds the fuzzers into build-fuzz/ (clang; every library instrumented for libFuzzer, ASan and
# UBSan) and runs one of them on its seeds from tests/data:
#     bash scripts/fuzz.sh xmltv_parser 300      # name, then seconds (default 300)
# Further arguments go to libFuzzer. Inputs it finds go to build-fuzz/corpus/<name>/, so later
# runs start from them; an input that crashes is saved as build-fuzz/crash-<name>-<hash>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_FUZZ_BUILD_DIR:-$root/build-fuzz}

declare -A seeds=(
  [playlist_decoder]=m3u
  [xmltv_parser]=epg
  [guide_unpacker]=guide-archives
  [xtream_reply]=xtream
  [portal_reply]=stb
  [stored_files]=stores
)
name=${1:-}
if [ -z "$name" ] || [ -z "${seeds[$name]:-}" ]; then
  echo "usage: $0 <fuzzer> [seconds] [libFuzzer options...]; fuzzers: ${!seeds[*]}" >&2
  exit 2
fi
seconds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELO_FUZZ=ON >/dev/null
cmake --build "$build" --target "${name}_fuzzer" --parallel "${MIRELO_JOBS:-$(nproc)}"

corpus=$build/corpus/$name
mkdir -p "$corpus"
exec "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -artifact_prefix="$build/crash-$name-" "$@" "$corpus" "$root/tests/data/${seeds[$name]}"
