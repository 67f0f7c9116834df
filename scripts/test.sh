#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# A test entry that fails is run up to twice more: real input under Wine on a busy machine now and
# then loses a key or a focus change (an Alt that does not reach the target before its Space, a
# replayed click that lands before a dialog is up). Every run is printed.
bash "$root/scripts/wine-session.sh" "$build" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 --repeat until-pass:3 "$@"
