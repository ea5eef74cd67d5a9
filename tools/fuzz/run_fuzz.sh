#!/bin/sh
# Builds and runs the chart-file reader fuzzer (clang + libFuzzer + AddressSanitizer).
# Usage: tools/fuzz/run_fuzz.sh [seconds]   (default 600); findings land in build-fuzz/.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${FUZZ_OUT:-$ROOT/build-fuzz}
SECS=${1:-600}
mkdir -p "$OUT/corpus" "$OUT/findings"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT" $(pkg-config --cflags swe) \
  "$ROOT/tools/fuzz/fuzz_readaaf.cpp" "$ROOT/files/aaf.cpp" "$ROOT/core/format.cpp" \
  "$ROOT/core/lang.cpp" "$ROOT/core/catalogue.cpp" \
  $(pkg-config --libs swe) -o "$OUT/fuzz_readaaf"
# Seeds: the chart files of the reference data and of the tests.
for f in "$ROOT"/tools/fuzz/seeds/*.aaf "$ROOT"/../shared/reference/aaf/*.aaf; do
  [ -f "$f" ] && cp "$f" "$OUT/corpus/" || true
done
cd "$OUT"
ZD_FUZZ_DATA="$ROOT/data" ./fuzz_readaaf -max_total_time="$SECS" -timeout=10 -max_len=4096 \
  -artifact_prefix="$OUT/findings/" -dict="$ROOT/tools/fuzz/aaf.dict" corpus
