#!/usr/bin/env bash
# Runs on the build machine after the Wine test left an archive of ours in $1 (ui_map.rcz, saved
# from the model whose documents are the files in $2, headers/*.xml and res/*.xml): the standard
# unzip tool must test it clean, list exactly the entry names "headers/<file>" and "res/<file>",
# and extract the unaltered bytes.
set -euo pipefail
dir=${1:?usage: check_archive.sh folder-with-ui_map.rcz folder-with-its-documents}
documents=${2:?usage: check_archive.sh folder-with-ui_map.rcz folder-with-its-documents}
archive=$dir/ui_map.rcz
[ -f "$archive" ] || { echo "FAIL: no archive at $archive"; exit 1; }
unzip -tq "$archive"
expected=$(cd "$documents" && ls headers/*.xml res/*.xml | sort)
listed=$(unzip -Z1 "$archive" | sort)
if [ "$expected" != "$listed" ]; then
  echo "FAIL: entry names differ"; echo "expected:"; echo "$expected"; echo "listed:"; echo "$listed"; exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
unzip -q "$archive" -d "$out"
for f in $expected; do
  cmp "$documents/$f" "$out/$f" || { echo "FAIL: $f extracted with other bytes"; exit 1; }
done
echo "unzip: $(echo $listed | wc -w) entries, bytes identical"
