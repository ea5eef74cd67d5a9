#!/bin/bash
# Collection search and statistics against grep over the same tree of generated chart files.
#
#   tools/bench_collection/bench_collection.sh BUILD_BIN_DIR [N] [DISK_DIR]
#
# Writes N chart files (default 100000, seed 1) to /dev/shm and copies them to DISK_DIR (default
# /var/tmp), then on each tree, with a hot cache, times (best of 3):
#   grep -rl 'So[0-9][0-9]ar' DIR                        the bound: reading the bytes
#   zodiarch-cli search --dir DIR --body So --sign ar    the position search
#   zodiarch-cli analyze --dir DIR --stat sign --bodies So,Mo,Me,Ve,Ma,Ju,Sa
# and prints the ratios to grep and the peak memory; then the name search per keystroke.
set -euo pipefail
BIN=${1:?usage: bench_collection.sh BUILD_BIN_DIR [N] [DISK_DIR]}
N=${2:-100000}
DISK=${3:-/var/tmp}
SHM=/dev/shm/zd_bench_$N
DSK=$DISK/zd_bench_$N

best() {  # best wall time in seconds of 3 runs of "$@" (output discarded)
  local b=999999
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" > /dev/null || true
    e=$(date +%s.%N)
    b=$(echo "$e - $s" | bc -l | awk -v b="$b" '{print ($1 < b) ? $1 : b}')
  done
  echo "$b"
}
peak() {  # peak memory in MB of one run
  /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1 | awk '{printf "%.0f", $1 / 1024}'
}

if [ ! -d "$SHM" ]; then
  s=$(date +%s.%N)
  "$BIN/zodiarch-gencharts" --out "$SHM" --count "$N" --seed 1
  echo "generated $N files in $(echo "$(date +%s.%N) - $s" | bc -l | xargs printf %.1f) s"
fi
if [ ! -d "$DSK" ]; then cp -r "$SHM" "$DSK"; fi
echo "bytes: $(du -sb "$SHM" | cut -f1), files: $(find "$SHM" -name '*.aaf' | wc -l), cores: $(nproc)"

for DIR in "$SHM" "$DSK"; do
  echo "== $DIR"
  grep -rl 'So[0-9][0-9]ar' "$DIR" > /dev/null  # hot cache
  g=$(best grep -rl 'So[0-9][0-9]ar' "$DIR")
  s=$(best "$BIN/zodiarch-cli" search --dir "$DIR" --body So --sign ar --json)
  a=$(best "$BIN/zodiarch-cli" analyze --dir "$DIR" --stat sign --bodies So,Mo,Me,Ve,Ma,Ju,Sa --json)
  gm=$(grep -rl 'So[0-9][0-9]ar' "$DIR" | wc -l)
  sm=$("$BIN/zodiarch-cli" search --dir "$DIR" --body So --sign ar --json | grep -o '"file"' | wc -l)
  printf "grep -rl:          %.3f s  (%s files)\n" "$g" "$gm"
  printf "search So in ar:   %.3f s  (%s charts)  ratio %.2f  peak %s MB\n" "$s" "$sm" "$(echo "$s / $g" | bc -l)" \
    "$(peak "$BIN/zodiarch-cli" search --dir "$DIR" --body So --sign ar --json)"
  printf "analyze sign (7):  %.3f s  ratio %.2f  peak %s MB\n" "$a" "$(echo "$a / $g" | bc -l)" \
    "$(peak "$BIN/zodiarch-cli" analyze --dir "$DIR" --stat sign --bodies So,Mo,Me,Ve,Ma,Ju,Sa --json)"
done
echo "== name search"
"$BIN/zodiarch-bench-namesearch" "$SHM" | tail -1
