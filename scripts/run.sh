#!/usr/bin/env bash
# Sets up what is missing, builds the application (not the tests or benchmarks), and starts Mirelo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Mirelo is a window: without a display to open it on, say so before spending a build on it.
# --help and --version print without one, and a platform that needs none (offscreen) is let through.
needs_display=1
for arg in "$@"; do
  case "$arg" in -h | --help | --help-all | -v | --version) needs_display=0 ;; esac
done
case "${QT_QPA_PLATFORM:-}" in "" | xcb* | wayland*) ;; *) needs_display=0 ;; esac
if [ "$needs_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Mirelo needs a desktop to open its window on, and neither DISPLAY nor WAYLAND_DISPLAY is set: run this from a graphical session." >&2
  exit 1
fi
"$root/scripts/setup.sh"
# The test command's options: the two commands then share one configured build folder.
MIRELO_TARGETS=mirelo "$root/scripts/build.sh" -DMIRELO_BUILD_BENCH=OFF
exec "${MIRELO_BUILD_DIR:-$root/build}/mirelo" "$@"
