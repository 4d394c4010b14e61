#!/usr/bin/env bash
# Builds every target instrumented and runs every test and, briefly, every benchmark under it:
#     bash scripts/sanitize.sh address [ctest args]   # AddressSanitizer and UBSan, into build-asan/
#     bash scripts/sanitize.sh thread  [ctest args]   # ThreadSanitizer, into build-tsan/
# A report fails its test or benchmark. The suppressions in scripts/sanitizers/ cover only accesses
# made inside the system's uninstrumented libraries (Qt, libmpv, mesa, fontconfig, D-Bus).
# MIRELO_SANITIZE_BENCH=0 leaves the benchmarks out; the benchmarks' output goes to
# <build>/bench-logs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-}
case "$kind" in
  address) build=${MIRELO_BUILD_DIR:-$root/build-asan} ;;
  thread) build=${MIRELO_BUILD_DIR:-$root/build-tsan} ;;
  *) echo "usage: $0 address|thread [ctest args...]" >&2; exit 2 ;;
esac
shift
suppressions=$root/scripts/sanitizers

# Unoptimised, which halves the instrumented compile; line tables are enough for the reports' stacks.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" \
  -DMIRELO_SANITIZE="$kind" -DMIRELO_UNITY_BUILD=OFF -DMIRELO_BUILD_TESTS=ON \
  -DMIRELO_BUILD_BENCH=${MIRELO_SANITIZE_BENCH:-1}
targets=()
for target in ${MIRELO_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${MIRELO_JOBS:-$(nproc)}" "${targets[@]}"
[ "${MIRELO_SANITIZE_RUN:-1}" != 0 ] || exit 0

# Leaks are left to the benchmarks: the system's libraries keep caches alive until exit.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
# ignore_noninstrumented_modules=1: what the system's uninstrumented libraries copy and clear
# through the C library is not checked (Qt's pixel work on its own threads made every later copy of
# a picture a slow race search). die_after_fork=0: the tests start ffmpeg from threaded processes,
# and the child only execs.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:die_after_fork=0:halt_on_error=0:second_deadlock_stack=1:history_size=4:suppressions=$suppressions/tsan.supp"

status=0
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  ctest --output-on-failure --parallel "${MIRELO_TEST_JOBS:-3}" --timeout 1800 "$@" || status=$?

if [ "${MIRELO_SANITIZE_BENCH:-1}" != 0 ] && [ -d bench ]; then
  mkdir -p bench-logs
  while IFS= read -r binary; do
    name=$(basename "$binary")
    if xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
        "$binary" --benchmark_min_time=0.01 >"bench-logs/$name.log" 2>&1; then
      echo "bench $name: passed"
    else
      echo "bench $name: FAILED (bench-logs/$name.log)"; status=1
    fi
  done < <(find bench -type f -executable -name '*_bench' | sort)
fi
exit "$status"
