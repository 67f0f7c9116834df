#!/usr/bin/env bash
# Checks the built Vantrel.dll: it imports system DLLs only (it is loaded into foreign processes
# that know nothing of our toolchain) and it has a ".SHARED" section with the shared flag.
set -euo pipefail
dll=${1:?usage: check-dll.sh path/to/Vantrel.dll}
dump=$(x86_64-w64-mingw32-objdump -p -h "$dll")
allowed='^(kernel32|user32|gdi32|advapi32|ole32|oleaut32|shlwapi|shell32|psapi|comctl32|comdlg32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "no imports found in $dll"; exit 1; }
for dll_name in $imports; do
  if ! [[ $dll_name =~ $allowed ]]; then
    echo "FAIL: imports a non-system DLL: $dll_name"
    status=1
  fi
done
shared=$(printf '%s\n' "$dump" | awk '$2 == ".SHARED" { getline flags; print flags }')
if [ -z "$shared" ]; then
  echo "FAIL: no .SHARED section"
  status=1
elif ! printf '%s' "$shared" | grep -q SHARED; then
  echo "FAIL: .SHARED section lacks the shared flag: $shared"
  status=1
fi
echo "imports: $(echo $imports)"
echo ".SHARED flags: $(echo $shared)"
exit $status
