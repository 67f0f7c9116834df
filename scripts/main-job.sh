#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then under a private virtual display
# builds the demo's ID map (vantrel-namer), starts the demo application and the recorder tool
# (vantrel-record), drives the demo with real user input (vantrel-tour: clicks, a double click, a right-button drag, a menu command from the
# keyboard, closing the modal settings dialog from its system menu, a context menu, and a
# checkpoint on each kind of control with Ctrl+Shift+F11), ends the recording with Ctrl+Break in the demo, and prints the live view of the recording and the saved
# job (build/main-job.wsf). A screenshot of the demo after the tour goes to build/demo.png.
# Then it replays the job with vantrel-play against a freshly started demo (every check must pass),
# writes the replay's report (build/replay-report/index.html, with the checks passed and failed) and checks that the demo's state after the replay equals
# its state after the recording (vantrel-demo-state: windows, controls, commands run).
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
  wine vantrel-tour.exe --checkpoints || tour_ok=0
  for _ in $(seq 1 300); do kill -0 "$recorder" 2>/dev/null || break; sleep 0.1; done
  xwd -root -silent | convert xwd:- -trim +repage "$out/demo.png" || true
  rm -f "$out/state-recorded.txt" "$out/state-replayed.txt"
  wine vantrel-demo-state.exe >"$out/state-recorded.txt" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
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

  # The replay: the recorded job against a freshly started demo, with its report.
  echo
  echo "== replay of the job on a freshly started demo (vantrel-play --report)"
  wine demo.exe "$@" >/dev/null 2>&1 &
  if ! wine vantrel-demo-state.exe --wait 30 >/dev/null; then
    echo "main job: the demo did not start for the replay" >&2
    exit 1
  fi
  rm -rf "$out/replay-report"
  play_rc=0
  wine vantrel-play.exe --report ../replay-report ../main-job.wsf || play_rc=$?
  # The last action may still be under way in the demo: poll its state for a while. The tour ends
  # by closing the context menu of its last right click with Escape, which no recording keeps: it
  # is pressed again when the replay leaves that menu open.
  escaped=0
  for _ in $(seq 1 50); do
    wine vantrel-demo-state.exe >"$out/state-replayed.txt" 2>/dev/null || true
    if cmp -s "$out/state-recorded.txt" "$out/state-replayed.txt"; then break; fi
    if [ "$escaped" = 0 ] && grep -q "^window #32768" "$out/state-replayed.txt"; then
      xdotool key Escape || true
      escaped=1
    fi
    sleep 0.2
  done
  wineserver -k >/dev/null 2>&1 || true
  echo
  echo "replayed $out/main-job.wsf with vantrel-play against a freshly started demo: exit code $play_rc"
  echo "report of the replay: $out/replay-report/index.html"
  grep -o "Checks: [0-9]* passed, [0-9]* failed" "$out/replay-report/index.html" || true
  if [ "$play_rc" != 0 ]; then
    echo "main job: the replay failed (see the report)" >&2
    exit 1
  fi
  if [ ! -s "$out/state-recorded.txt" ]; then
    echo "main job: no state of the demo after the recording" >&2
    exit 1
  fi
  if ! cmp -s "$out/state-recorded.txt" "$out/state-replayed.txt"; then
    echo "main job: the state of the demo after the replay differs from its state after the recording:" >&2
    diff "$out/state-recorded.txt" "$out/state-replayed.txt" >&2 || true
    exit 1
  fi
  echo "checked: the state of the demo after the replay equals its state after the recording"
  echo "  ($(grep -c "^window " "$out/state-recorded.txt") window(s), $(grep -c "^\"" "$out/state-recorded.txt") control(s)," \
    "$(grep "^commands" "$out/state-recorded.txt"); $out/state-recorded.txt)"
' _ "$root" "$build" "$@"
