#!/usr/bin/env bash
# Opens a replay report in headless Chromium: the page must load without errors (no console errors;
# every picture it shows is there and decodes), and the screenshot of the page must not be blank. Exit 77 (skipped) without chromium.
#   usage: browser_check.sh REPORT_DIR
set -uo pipefail
dir=$1
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is not installed (apt-get install chromium)"
  exit 77
fi
if [ ! -f "$dir/index.html" ]; then
  echo "no report at $dir/index.html (the report test writes it)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=$work/page.png
# A profile of its own; root needs --no-sandbox.
timeout 90 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile" \
  --enable-logging=stderr --v=0 --window-size=1280,1600 --screenshot="$shot" \
  "file://$dir/index.html" >"$work/out.log" 2>&1
status=$?
if [ $status != 0 ] || [ ! -s "$shot" ]; then
  cat "$work/out.log"
  echo "chromium failed (exit $status) or took no screenshot"
  exit 1
fi
# Errors the page itself raises show in the browser's log as console messages.
if grep -E ":CONSOLE\(|Uncaught" "$work/out.log"; then
  echo "the page loaded with errors"
  exit 1
fi
# The browser does not log a missing file:// picture, so every local file the page links to or
# shows must be there and decode as PNG.
refs=$(grep -oE '(src|href)="[^"#:]+"' "$dir/index.html" | sed -E 's/^(src|href)="//; s/"$//' | sort -u)
for ref in $refs; do
  if ! identify "$dir/$ref" >/dev/null 2>&1; then
    echo "the page shows $ref, which is missing or not a picture"
    exit 1
  fi
done
echo "the page and its $(echo "$refs" | grep -c .) picture(s) load"
# Not blank: the screenshot has many colours (text, table lines, the demo's pictures).
colours=$(convert "$shot" -format '%k' info:)
echo "screenshot of the report: $colours colours"
if [ "$colours" -lt 16 ]; then
  echo "the screenshot of the report is blank"
  exit 1
fi
