#!/usr/bin/env bash
# Builds the demo application's resource map with vantrel-namer, so that recordings of the demo
# name its controls and commands symbolically ("demo.IDC_NAME_EDIT" instead of 1022).
#
#   usage: build-demo-map.sh [BUILD_DIR]        (BUILD_DIR: $VANTREL_BUILD_DIR, else ./build)
#
# Needs a finished build. Run it inside a Wine session of that build (from scripts/wine-session.sh,
# as scripts/main-job.sh does); called outside one it opens a session of its own.
#
# The map (ui_map.rcz and ui_consts.js beside it) is written where a
# recorder host in BUILD_DIR/bin loads it: the folder file/ui_recording two levels above bin, that
# is BUILD_DIR/../file/ui_recording (created here; without it the namer would fall back to its
# fixed folder on drive P:). The namer reads the demo through drive P: (the session's
# BUILD_DIR/pdrive, where the folder "demo" links to the demo's sources), because header keys come
# from P: paths: the demo's resource header gives the key "demo", the platform's winuser.h
# "general". The map is replaced unconditionally (the demo's IDs are whatever its sources say).
#
# VANTREL_NAMER_EXE picks another copy of vantrel-namer.exe; the map then goes two levels above
# that copy's folder (the tests use this to keep their map apart).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${VANTREL_BUILD_DIR:-$root/build}}" && pwd)

if [ "${VANTREL_WINE_SESSION:-}" != "$build" ]; then
  exec bash "$root/scripts/wine-session.sh" "$build" bash "$root/scripts/build-demo-map.sh" "$build"
fi

namer=${VANTREL_NAMER_EXE:-$build/bin/vantrel-namer.exe}
if [ ! -f "$namer" ]; then
  echo "build-demo-map: $namer not found: build first (scripts/build.sh)" >&2
  exit 1
fi
map_dir="$(cd "$(dirname "$namer")/../.." && pwd)/file/ui_recording"
mkdir -p "$map_dir" "$build/pdrive"
ln -sfn "$root/demo" "$build/pdrive/demo"

wine "$namer" build 'P:\demo\projects.xml' --save
echo "demo resource map: $map_dir/ui_map.rcz, constants: $map_dir/ui_consts.js"
