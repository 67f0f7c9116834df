#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine, each once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/wine-session.sh" "$build" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"
