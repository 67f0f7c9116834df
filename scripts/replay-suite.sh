#!/usr/bin/env bash
# Replays a suite of jobs under Wine in P private sessions at once, each with its own display and
# its own Wine prefix, each replaying one shard (vantrel-play --shard K/P); then merges their
# reports and JUnit files into one (vantrel-play --merge).
#   usage: replay-suite.sh [-P N] [--out DIR] [vantrel-play options] JOB...
# JOB: .wsf or .js files or folders of them; paths of this machine are handed to vantrel-play as
# Z: paths. OUT (default: replay-suite in the current folder) receives report/ (index.html and a
# folder per job) and junit.xml. The exit code is vantrel-play's: 0 every job passed, 3 a job
# failed, other codes when the suite could not run.
# Each session's prefix is a copy of the build's (build/wineprefix, made once by a session of the
# build): its files are linked, not copied (Wine replaces the files it changes rather than writing
# into them), its registry files are copied; the copies are deleted at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
sessions=2
out=$PWD/replay-suite
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -P) sessions=${2:?-P needs a number}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[[ "$sessions" =~ ^[1-9][0-9]*$ ]] || { echo "replay-suite: -P needs a number from 1, not $sessions" >&2; exit 1; }
[ ${#args[@]} -gt 0 ] || { echo "usage: replay-suite.sh [-P N] [--out DIR] [vantrel-play options] JOB..." >&2; exit 1; }

# A path of this machine as Wine's programs see it (drive Z: is /).
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
# Arguments that name a file or folder here become Z: paths; the rest stay as they are.
play_args=()
for a in "${args[@]}"; do
  if [ -e "$a" ]; then play_args+=("$(winpath "$a")"); else play_args+=("$a"); fi
done

[ -f "$build/wineprefix/.vantrel-ready" ] || bash "$root/scripts/wine-session.sh" "$build" true
rm -rf "$out"
mkdir -p "$out"
prefixes=()
cleanup() { for p in "${prefixes[@]}"; do rm -rf "$p"; done; }
trap cleanup EXIT INT TERM
new_prefix() {
  local p
  p=$(mktemp -d "$build/suite-prefix.XXXXXX")
  cp -al "$build/wineprefix/." "$p/"
  for f in system.reg user.reg userdef.reg; do
    [ -f "$build/wineprefix/$f" ] && { rm -f "$p/$f"; cp -p "$build/wineprefix/$f" "$p/$f"; }
  done
  printf '%s' "$p"
}

pids=()
for k in $(seq 1 "$sessions"); do
  prefix=$(new_prefix)
  prefixes+=("$prefix")
  VANTREL_WINEPREFIX=$prefix bash "$root/scripts/wine-session.sh" "$build" \
    wine "$build/bin/vantrel-play.exe" --shard "$k/$sessions" --junit "$(winpath "$out/junit-$k.xml")" \
    --report "$(winpath "$out/shard-$k")" "${play_args[@]}" >"$out/shard-$k.log" 2>&1 &
  pids+=($!)
done
worst=0
for k in $(seq 1 "$sessions"); do
  code=0
  wait "${pids[$((k - 1))]}" || code=$?
  echo "replay-suite: shard $k/$sessions exit code $code (log: $out/shard-$k.log)"
  sed -n '/^\(PASS\|FAIL\|ERROR\|SKIP\) /p' "$out/shard-$k.log"
  case $code in 0|3) ;; *) worst=$code ;; esac
done

shards=()
for k in $(seq 1 "$sessions"); do shards+=("$(winpath "$out/shard-$k")"); done
code=0
VANTREL_WINEPREFIX=${prefixes[0]} bash "$root/scripts/wine-session.sh" "$build" \
  wine "$build/bin/vantrel-play.exe" --merge --report "$(winpath "$out/report")" --junit "$(winpath "$out/junit.xml")" \
  "${shards[@]}" || code=$?
for k in $(seq 1 "$sessions"); do rm -rf "$out/shard-$k"; done
echo "replay-suite: report $out/report/index.html, JUnit $out/junit.xml"
[ "$worst" -ne 0 ] && exit "$worst"
exit "$code"
