#!/usr/bin/env bash
# Gives the Wine prefix of the test run what the product's machines have: drive P: (a link to
# build/idnamer/pdrive, so header keys follow the P: layout) and the platform's "winuser.h" at the
# platform header location (mingw-w64's copy), so IDOK and its kin resolve under "general".
set -euo pipefail
build=${1:?usage: prepare_wine.sh build-folder}
mkdir -p "$build/idnamer/pdrive"
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/dosdevices" ]; then
  echo "no Wine prefix: nothing prepared"
  exit 0
fi
ln -sfn "$build/idnamer/pdrive" "$WINEPREFIX/dosdevices/p:"
um="$WINEPREFIX/drive_c/Program Files/Windows Kits/10/Include/10.0.17134.0/um"
mkdir -p "$um"
cp /usr/share/mingw-w64/include/winuser.h "$um/winuser.h"
echo "drive P: and winuser.h prepared in $WINEPREFIX"
