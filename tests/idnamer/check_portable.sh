#!/usr/bin/env bash
# The naming model, its queries and the zip layer need nothing of Windows: they compile with the
# build machine's own compiler (for fast native tests, sanitizers and fuzzing).
set -euo pipefail
root=${1:?usage: check_portable.sh source-root}
command -v g++ >/dev/null || { echo "no native g++: skipped"; exit 77; }
for f in src/idnamer/mrIDNamer.cpp src/idnamer/mrHeaderScan.cpp src/idnamer/mrResScript.cpp src/support/write_fault.cpp src/support/zip.cpp; do
  g++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$root/src" "$root/$f"
done
echo "portable core compiles natively"
