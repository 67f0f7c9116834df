#!/usr/bin/env bash
# Runs junit_check.mjs with junit2json, a JUnit XML reader from the npm registry, installed once
# into the build tree at a pinned version. Skipped (exit 77) when node or npm is missing.
#   usage: junit_reader.sh BUILD_DIR MODE FILE...
set -euo pipefail
build=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
command -v node >/dev/null && command -v npm >/dev/null || { echo "node or npm missing: skipped"; exit 77; }
modules="$build/npm-junit"
if [ ! -f "$modules/node_modules/junit2json/package.json" ]; then
  mkdir -p "$modules"
  npm install --prefix "$modules" --no-audit --no-fund --silent junit2json@4.0.0 >/dev/null
fi
cp "$here/junit_check.mjs" "$modules/junit_check.mjs"
node "$modules/junit_check.mjs" "$@"
