#!/usr/bin/env bash
# Runs a command inside a private Wine session: a Wine prefix inside the build tree (created once
# with wineboot, reused afterwards), a private Xvfb display on a free display number, and a
# persistent wineserver. Everything is torn down when the command ends, also when it fails.
# Drive P: of the session is BUILD_DIR/pdrive (see below).
#   usage: wine-session.sh BUILD_DIR command [args...]
# Several sessions may run at once, each with its own prefix (VANTREL_WINEPREFIX).
set -euo pipefail
build=$(cd "${1:?usage: wine-session.sh BUILD_DIR command...}" && pwd); shift

# VANTREL_WINEPREFIX: another prefix (replay-suite.sh gives each of its sessions a copy).
export WINEPREFIX="${VANTREL_WINEPREFIX:-$build/wineprefix}"
# Tells scripts run inside that they are in a session (of this build).
export VANTREL_WINE_SESSION="$build"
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

# What the namer finds on the product's machines, made again in every session (cheap, idempotent):
# drive P: (the sources' drive, from which header keys are derived) is the folder pdrive of the
# build tree, and the platform's "winuser.h" (mingw-w64's copy) lies at the platform header
# location, so IDOK and its kin resolve under the key "general".
mkdir -p "$build/pdrive"
ln -sfn "$build/pdrive" "$WINEPREFIX/dosdevices/p:"
winuser=/usr/share/mingw-w64/include/winuser.h
um="$WINEPREFIX/drive_c/Program Files/Windows Kits/10/Include/10.0.17134.0/um"
if [ -f "$winuser" ] && ! cmp -s "$winuser" "$um/winuser.h"; then
  mkdir -p "$um"
  cp "$winuser" "$um/winuser.h"
fi
# Start Wine's own background processes (services, device drivers, the desktop) now, detached
# from our output: started by the first test they would inherit its pipes and keep ctest waiting.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

status=0
"$@" || status=$?
exit $status
