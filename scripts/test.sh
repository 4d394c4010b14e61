#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. CTest's summary line ends the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
# The benchmarks are run by hand, so the test command does not spend its time building them.
# A compiler warning fails the test command with GCC 12, the compiler the README names (a newer
# one warns about more). It is read from the build's output rather than made an error by a flag,
# so the run and test commands compile alike and share one build without recompiling.
output="$build/.mirelo-build-output"
mkdir -p "$build"
"$root/scripts/build.sh" -DMIRELO_BUILD_BENCH=OFF 2>&1 | tee "$output"
if "${CXX:-c++}" -v 2>&1 | grep -q '^gcc version 12\.' && grep -q 'warning:' "$output"; then
  echo "The build printed compiler warnings (above): the build must stay free of them." >&2
  exit 1
fi
# OpenGL tests need a display and D-Bus tests a session bus: give the whole run both.
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  ctest --output-on-failure --parallel "${MIRELO_JOBS:-$(nproc)}" --timeout 600 "$@"
