#!/usr/bin/env bash
# Builds the benchmarks and runs them in a private Wine session; prints each figure beside its
# floor with the ratio. Arguments go to vantrel-bench (names of benchmarks, --rounds N).
#   bash scripts/bench.sh [flood|click|jobs|live|namer|map]... [--rounds N] [--compare-namer EXE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || VANTREL_BUILD_QUIET=1 bash "$root/scripts/build.sh"
cmake --build "$build" --target bench Vantrel vantrel-namer >/dev/null
# The DLL and the namer beside the driver, also when only they were rebuilt.
cp -f "$build/bin/Vantrel.dll" "$build/bin/vantrel-namer.exe" "$build/bench/app/bin/"
cd "$build/bench/app/bin"
exec bash "$root/scripts/wine-session.sh" "$build" wine ./vantrel-bench.exe "$@"
