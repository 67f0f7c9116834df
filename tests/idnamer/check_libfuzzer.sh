#!/usr/bin/env bash
# Builds the namer's coverage-guided fuzz targets natively with clang's libFuzzer and address and
# undefined-behaviour sanitizers, and runs each for a bounded time from the committed corpus
# (tests/idnamer/native/corpus/<target>, and the namer's sample script and header in
# tests/idnamer/data/scripts). New inputs go to a scratch copy, never into the
# committed corpus. Skipped (exit 77) where clang or its fuzzer runtime is missing.
#   check_libfuzzer.sh source-root build-folder [seconds per target]
set -euo pipefail
root=${1:?usage: check_libfuzzer.sh source-root build-folder [seconds]}
out=${2:?usage: check_libfuzzer.sh source-root build-folder [seconds]}
seconds=${3:-5}
command -v clang++ >/dev/null || { echo "no clang++: skipped"; exit 77; }
mkdir -p "$out"
probe="$out/probe.cpp"
printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' > "$probe"
if ! clang++ -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "clang++ has no libFuzzer runtime (Debian: libclang-rt-dev): skipped"
  exit 77
fi
native="$root/tests/idnamer/native"
for target in script header archive; do
  define=FUZZ_$(echo "$target" | tr a-z A-Z)
  clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -D"$define" -I"$root/src" -I"$native" \
    "$native/libfuzzer_targets.cpp" "$root/src/idnamer/mrIDNamer.cpp" "$root/src/idnamer/name_index.cpp" \
    "$root/src/idnamer/mrHeaderScan.cpp" "$root/src/idnamer/mrResScript.cpp" \
    "$root/src/idnamer/xml_reader.cpp" "$root/src/idnamer/map_docs.cpp" "$root/src/support/wtf8.cpp" \
    "$root/src/support/zip.cpp" "$root/src/support/write_fault.cpp" -lz -o "$out/fuzz_$target"
  work="$out/corpus_$target"
  rm -rf "$work" && mkdir -p "$work"
  # Quiet namer output goes nowhere; libFuzzer's own summary lines are kept.
  "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/crash_${target}_" "$work" "$native/corpus/$target" "$root/tests/idnamer/data/scripts" > "$out/fuzz_$target.log" 2>&1 || {
      echo "fuzz target $target failed:"; tail -40 "$out/fuzz_$target.log"; exit 1; }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/fuzz_$target.log" | grep -o '[0-9]*$' || echo "?")
  echo "libFuzzer $target: $runs inputs in ${seconds}s, no crash, hang or sanitizer report"
done
