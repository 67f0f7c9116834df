#!/usr/bin/env bash
# Runs a command inside a private Wine session: a Wine prefix inside the build tree (created once
# with wineboot, reused afterwards), a private Xvfb display on a free display number, and a
# persistent wineserver. Everything is torn down when the command ends, also when it fails.
#   usage: wine-session.sh BUILD_DIR command [args...]
set -euo pipefail
build=$(cd "${1:?usage: wine-session.sh BUILD_DIR command...}" && pwd); shift

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers popping up in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$fd_file"
}
fd_file=$(mktemp)
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fd_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "wine-session: Xvfb failed to start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$fd_file" ] || { echo "wine-session: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fd_file")"

if [ ! -f "$WINEPREFIX/.vantrel-ready" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 300 wine wineboot -i >/dev/null 2>&1 || true
  # Wine draws its own captions (system menu, close box) when no window manager runs.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # A crash in a test program ends it instead of opening a debugger dialog that waits forever.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vantrel-ready"
fi
wineserver -p >/dev/null 2>&1 || true
# Start Wine's own background processes (services, device drivers, the desktop) now, detached
# from our output: started by the first test they would inherit its pipes and keep ctest waiting.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

status=0
"$@" || status=$?
exit $status
