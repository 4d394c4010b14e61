#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Mirelo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${MIRELO_BUILD_DIR:-$root/build}/mirelo" "$@"
