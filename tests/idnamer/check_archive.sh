#!/usr/bin/env bash
# Runs on the build machine after the Wine test left an archive of ours in $1 (ui_map.rcz with the
# headers and res folders it was packed from): the standard unzip tool must test it clean, list
# exactly the entry names "headers/<file>" and "res/<file>", and extract the unaltered bytes.
set -euo pipefail
dir=${1:?usage: check_archive.sh folder-with-ui_map.rcz}
archive=$dir/ui_map.rcz
[ -f "$archive" ] || { echo "FAIL: no archive at $archive"; exit 1; }
unzip -tq "$archive"
expected=$(cd "$dir" && ls headers/*.xml res/*.xml | sort)
listed=$(unzip -Z1 "$archive" | sort)
if [ "$expected" != "$listed" ]; then
  echo "FAIL: entry names differ"; echo "expected:"; echo "$expected"; echo "listed:"; echo "$listed"; exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
unzip -q "$archive" -d "$out"
for f in $expected; do
  cmp "$dir/$f" "$out/$f" || { echo "FAIL: $f extracted with other bytes"; exit 1; }
done
echo "unzip: $(echo $listed | wc -w) entries, bytes identical"
