#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. CTest's summary line ends the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
# The benchmarks are run by hand, so the test command does not spend its time building them.
# A new compiler warning fails the build (with GCC 12, the compiler the README names).
"$root/scripts/build.sh" -DMIRELO_BUILD_BENCH=OFF -DMIRELO_WARNINGS_AS_ERRORS=ON
# OpenGL tests need a display and D-Bus tests a session bus: give the whole run both.
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  ctest --output-on-failure --parallel "${MIRELO_JOBS:-$(nproc)}" --timeout 600 "$@"
