#!/usr/bin/env bash
# Builds the demo's map with scripts/build-demo-map.sh into build/demo_map/file/ui_recording (a
# fresh folder), through the copy of the namer tool in build/demo_map/app/bin.
set -euo pipefail
root=${1:?usage: build_map.sh source-root build-folder}
build=${2:?usage: build_map.sh source-root build-folder}
rm -rf "$build/demo_map/file"
VANTREL_NAMER_EXE="$build/demo_map/app/bin/vantrel-namer.exe" bash "$root/scripts/build-demo-map.sh" "$build"
