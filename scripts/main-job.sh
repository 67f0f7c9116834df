#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, starts the demo application under
# the virtual display, takes a screenshot of it (build/demo.png) and closes it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
VANTREL_BUILD_QUIET=1 bash "$root/scripts/build.sh"
bash "$root/scripts/wine-session.sh" "$build" bash -c '
  set -euo pipefail
  cd "$1/bin"
  wine demo.exe >/dev/null 2>&1 &
  sleep 4
  xwd -root -silent | convert xwd:- "$1/demo.png"
  wineserver -k >/dev/null 2>&1 || true
  echo "screenshot of the demo application: $1/demo.png"
' _ "$build"
