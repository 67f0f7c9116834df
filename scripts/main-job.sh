#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then under a private virtual display
# builds the demo's ID map (vantrel-namer), starts the demo application and the recorder tool
# (vantrel-record), drives the demo with real user input (vantrel-tour: clicks, a double click, a right-button drag, a menu command from the
# keyboard, closing the modal settings dialog from its system menu, a context menu), ends the
# recording with Ctrl+Break in the demo, and prints the live view of the recording and the saved
# job (build/main-job.wsf). A screenshot of the demo after the tour goes to build/demo.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
VANTREL_BUILD_QUIET=1 bash "$root/scripts/build.sh"
bash "$root/scripts/wine-session.sh" "$build" bash -c '
  set -euo pipefail
  root=$1; out=$2; shift 2
  cd "$out/bin"
  rm -f "$out/main-job.wsf" record.log
  # The ID map of the demo, built from its resource script and headers, names its controls and
  # commands in the job.
  bash "$root/scripts/build-demo-map.sh" "$out"
  # Extra arguments go to the demo, e.g. "/command 40105" opens the settings dialog.
  wine demo.exe "$@" >/dev/null 2>&1 &
  wine vantrel-record.exe --title "Vantrel Demo" --class VantrelDemoFrame --wait 30 \
    -o ../main-job.wsf >record.log 2>&1 &
  recorder=$!
  for _ in $(seq 1 600); do
    if grep -q "recording thread" record.log || ! kill -0 "$recorder" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if ! grep -q "recording thread" record.log; then
    cat record.log >&2
    echo "main job: the recorder did not start" >&2
    exit 1
  fi
  # The demo takes the hooks up with its next message; the tour waits for its window itself.
  sleep 1
  tour_ok=1
  wine vantrel-tour.exe || tour_ok=0
  for _ in $(seq 1 300); do kill -0 "$recorder" 2>/dev/null || break; sleep 0.1; done
  xwd -root -silent | convert xwd:- -trim +repage "$out/demo.png" || true
  wineserver -k >/dev/null 2>&1 || true
  echo
  echo "== live view of the recording"
  cat record.log
  if [ "$tour_ok" = 0 ] || [ ! -s "$out/main-job.wsf" ]; then
    echo "main job: the tour or the recording failed" >&2
    exit 1
  fi
  echo
  echo "== the job ($out/main-job.wsf)"
  cat "$out/main-job.wsf"
  echo
  echo
  echo "screenshot of the demo application after the tour: $out/demo.png"
' _ "$root" "$build" "$@"
