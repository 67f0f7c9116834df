#!/usr/bin/env bash
# scripts/replay-suite.sh with one session and with two at once gives the same jobs with the same
# results (read back by the JUnit reader of junit_reader.sh), one report with every job, and leaves
# no Wine prefix behind.
#   usage: replay_suite_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
command -v node >/dev/null || { echo "node missing: skipped"; exit 77; }
dir="$build/replay_suite_check"
rm -rf "$dir"
mkdir -p "$dir/jobs/sub"
printf 'WScript.Echo("a");\r\n' >"$dir/jobs/a.js"
printf 'throw new Error("b fails");\r\n' >"$dir/jobs/b.js"
printf 'WScript.Echo("c");\r\n' >"$dir/jobs/c.js"
printf '<job><script>WScript.Echo("d");</script></job>\r\n' >"$dir/jobs/sub/d.wsf"
printf 'WScript.Quit(4);\r\n' >"$dir/jobs/e.js"
for p in 1 2; do
  code=0
  VANTREL_BUILD_DIR=$build bash "$root/scripts/replay-suite.sh" -P $p --out "$dir/out-$p" "$dir/jobs" || code=$?
  [ "$code" -eq 3 ] || { echo "replay-suite.sh -P $p: exit code $code, want 3"; exit 1; }
  count=$(ls -d "$dir/out-$p/report/"0*/ | wc -l)
  [ "$count" -eq 5 ] || { echo "replay-suite.sh -P $p: $count job folders in the report, want 5"; exit 1; }
  [ -f "$dir/out-$p/report/index.html" ] || { echo "no index.html"; exit 1; }
done
bash "$here/junit_reader.sh" "$build" same "$dir/out-1/junit.xml" "$dir/out-2/junit.xml"
left=$(find "$build" -maxdepth 1 -name "suite-prefix.*" | wc -l)
[ "$left" -eq 0 ] || { echo "$left Wine prefixes left behind"; exit 1; }
echo "replay_suite_check: ok"
