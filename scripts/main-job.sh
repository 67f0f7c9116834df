#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, starts the demo application under
# the virtual display, takes a screenshot of it (build/demo.png: the main frame with its toolbar,
# the controls pane and the untitled panels) and closes it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
VANTREL_BUILD_QUIET=1 bash "$root/scripts/build.sh"
bash "$root/scripts/wine-session.sh" "$build" bash -c '
  set -euo pipefail
  out=$1; shift
  cd "$out/bin"
  # Extra arguments go to the demo, e.g. "/command 40105" opens the settings dialog.
  wine demo.exe "$@" >/dev/null 2>&1 &
  sleep 4
  # The desktop around the window is plain black: trim it away.
  xwd -root -silent | convert xwd:- -trim +repage "$out/demo.png"
  wineserver -k >/dev/null 2>&1 || true
  echo "screenshot of the demo application: $out/demo.png"
' _ "$build" "$@"
