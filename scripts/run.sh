#!/usr/bin/env bash
# Sets up what is missing, builds the application (not the tests or benchmarks), and starts Mirelo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
MIRELO_TARGETS=mirelo "$root/scripts/build.sh"
exec "${MIRELO_BUILD_DIR:-$root/build}/mirelo" "$@"
