#!/usr/bin/env bash
# Builds the namer's portable core natively with address and undefined-behaviour sanitizers and
# runs the fuzz driver over scripts, header lines, archives, map documents and name registrations
# for a bounded time.
set -euo pipefail
root=${1:?usage: check_native_fuzz.sh source-root build-folder [seconds]}
out=${2:?usage: check_native_fuzz.sh source-root build-folder [seconds]}
seconds=${3:-3}
command -v g++ >/dev/null || { echo "no native g++: skipped"; exit 77; }
mkdir -p "$out"
g++ -std=c++17 -O1 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -Wall -Wextra -Werror \
  -I"$root/src" \
  "$root/tests/idnamer/native/fuzz_main.cpp" "$root/src/idnamer/mrIDNamer.cpp" "$root/src/idnamer/name_index.cpp" \
  "$root/src/idnamer/mrHeaderScan.cpp" "$root/src/idnamer/mrResScript.cpp" \
  "$root/src/idnamer/xml_reader.cpp" "$root/src/idnamer/map_docs.cpp" "$root/src/support/wtf8.cpp" \
  "$root/src/support/zip.cpp" "$root/src/support/write_fault.cpp" -lz -o "$out/fuzz"
"$out/fuzz" "$root/tests/idnamer/data/scripts/messy.rc" "$out" "$seconds"
