#!/bin/sh
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (a build folder of their own) and runs each for the given time on its seeds.
# Usage: tools/fuzz/run_fuzz.sh [seconds per target] [target ...]   (default 300 s, all targets)
# Findings (inputs that crash, hang or exceed the memory limit) land in $FUZZ_OUT/findings/.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${FUZZ_OUT:-$ROOT/build-fuzz}
SECS=${1:-300}
[ $# -gt 0 ] && shift
TARGETS=${*:-"readaaf bigaaf quickchart groupfile tzrules settings language stdinlines"}
cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZD_FUZZ=ON -DZD_BUILD_ATLAS=OFF -DZD_BUILD_GLOBEMAPS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
for t in $TARGETS; do cmake --build "$OUT" --target "fuzz_$t"; done
mkdir -p "$OUT/findings"
for t in $TARGETS; do
  corpus="$OUT/corpus/$t"
  mkdir -p "$corpus"
  # Seeds: the repository's own; the chart-file seeds serve the readers of chart records too.
  seeds="$t"
  case $t in readaaf) seeds=aaf ;; stdinlines) seeds="stdinlines aaf" ;; esac
  for s in $seeds; do cp "$ROOT/tools/fuzz/seeds/$s"/* "$corpus/"; done
  dict=""
  [ "$t" = readaaf ] || [ "$t" = stdinlines ] && dict="-dict=$ROOT/tools/fuzz/aaf.dict"
  echo "== fuzz_$t for $SECS s"
  (cd "$OUT" && ZD_FUZZ_DATA="$ROOT/data" "$OUT/fuzz/fuzz_$t" -max_total_time="$SECS" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$OUT/findings/$t-" $dict "$corpus") \
    || echo "fuzz_$t: finding (see $OUT/findings/)"
done
