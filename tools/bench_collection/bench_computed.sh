#!/bin/bash
# Collections whose files store no positions: the search computes them from the birth data (first
# run) or reads them from the position cache (later runs). Ratios in one run, hot file cache:
#
#   tools/bench_collection/bench_computed.sh BUILD_BIN_DIR [N] [WORK_DIR]
#
# Writes the same N charts (seed 1) twice below WORK_DIR (default /dev/shm): "with" their computed
# positions and "without" any position records. Then times
#   chart --stdin over all N charts in one process          the yardstick of computing them
#   search --dir without --body So --sign ar (no cache)     first search: computes every chart
#   the same again                                          second search: from the cache
#   grep -rl 'So[0-9][0-9]ar' without                       the bound of reading the bytes
#   search --dir with ... and grep over with                stored positions
# and checks that both trees give the same search and analyze results (every statistic), and
# that an aspect search over 2000 charts finds what a count over the charts' JSON positions finds.
set -euo pipefail
BIN=${1:?usage: bench_computed.sh BUILD_BIN_DIR [N] [WORK_DIR]}
N=${2:-100000}
WORK=${3:-/dev/shm}/zd_computed_$N
CLI=$BIN/zodiarch-cli
export XDG_CACHE_HOME=$WORK/cache

now() { date +%s.%N; }
secs() { echo "$2 - $1" | bc -l; }
best() {  # best wall time in seconds of 3 runs of "$@" (output discarded)
  local b=999999
  for _ in 1 2 3; do
    local s e
    s=$(now)
    "$@" > /dev/null || true
    e=$(now)
    b=$(secs "$s" "$e" | awk -v b="$b" '{print ($1 < b) ? $1 : b}')
  done
  echo "$b"
}

if [ ! -d "$WORK/with" ]; then
  mkdir -p "$WORK"
  "$BIN/zodiarch-gencharts" --out "$WORK/with" --count "$N" --seed 1 --positions computed > /dev/null
  "$BIN/zodiarch-gencharts" --out "$WORK/without" --count "$N" --seed 1 --positions none > /dev/null
  # All charts in one stream for the yardstick.
  find "$WORK/without" -name '*.aaf' -print0 | sort -z | xargs -0 cat > "$WORK/all.txt"
fi
echo "files: $N in each tree, cores: $(nproc)"

grep -rl 'So[0-9][0-9]ar' "$WORK/without" > /dev/null || true  # hot cache
grep -rl 'So[0-9][0-9]ar' "$WORK/with" > /dev/null
s=$(now); "$CLI" chart --stdin < "$WORK/all.txt" > /dev/null; e=$(now); yard=$(secs "$s" "$e")
rm -rf "$XDG_CACHE_HOME"
s=$(now); "$CLI" search --dir "$WORK/without" --body So --sign ar --json > "$WORK/first.json"; e=$(now)
first=$(secs "$s" "$e")
second=$(best "$CLI" search --dir "$WORK/without" --body So --sign ar --json)
gw=$(best grep -rl 'So[0-9][0-9]ar' "$WORK/without")
stored=$(best "$CLI" search --dir "$WORK/with" --body So --sign ar --json)
gs=$(best grep -rl 'So[0-9][0-9]ar' "$WORK/with")
nocache=$(best "$CLI" search --dir "$WORK/without" --body So --sign ar --json --no-cache)
printf "chart --stdin (yardstick):  %.2f s\n" "$yard"
printf "first search (computes):     %.2f s  ratio to the yardstick %.2f\n" "$first" "$(echo "$first / $yard" | bc -l)"
printf "search --no-cache:           %.2f s  ratio to the yardstick %.2f\n" "$nocache" "$(echo "$nocache / $yard" | bc -l)"
printf "second search (cache):       %.3f s  ratio to grep -rl %.2f (grep %.3f s)\n" "$second" \
  "$(echo "$second / $gw" | bc -l)" "$gw"
printf "stored positions:            %.3f s  ratio to grep -rl %.2f (grep %.3f s)\n" "$stored" \
  "$(echo "$stored / $gs" | bc -l)" "$gs"
echo "cache file: $(du -h "$XDG_CACHE_HOME/Zodiarch/positions.sqlite" | cut -f1)"

# The same results from stored and from computed positions (paths aside).
same() {
  local a b
  a=$("$CLI" "$@" --dir "$WORK/with" --json | sed "s#$WORK/with##g; s/\"computed\":[0-9]*,\"cached\":[0-9]*//")
  b=$("$CLI" "$@" --dir "$WORK/without" --json | sed "s#$WORK/without##g; s/\"computed\":[0-9]*,\"cached\":[0-9]*//")
  if [ "$a" == "$b" ]; then echo "same: $*"; else echo "DIFFERENT: $*"; fi
}
same search --body So --sign ar
same search --body Mo --house 7
same search --aspect Ve,Ma,square
all=So,Mo,Me,Ve,Ma,Ce,Ju,Sa,Ur,Ne,Pl,Qu,Sd,Ch,Ph,Ns,As,TN,Ll,AC,MC
for stat in element quality sign house decanate degree; do same analyze --stat "$stat" --bodies "$all"; done

# Aspects against a count of the charts' own positions (chart --stdin --json) over 2000 charts.
A=$WORK/aspects2000
if [ ! -d "$A" ]; then "$BIN/zodiarch-gencharts" --out "$A" --count 2000 --seed 7 --positions none > /dev/null; fi
for spec in "conjunction 0 10" "trine 120 10" "sextile 60 4" "square 90 3"; do
  set -- $spec
  if [ "$1" == square ]; then orb=(--orb 3); else orb=(); fi
  found=$("$CLI" search --dir "$A" --aspect "So,Mo,$1" "${orb[@]}" --json | grep -o '"orb":' | wc -l)
  own=$(find "$A" -name '*.aaf' -print0 | xargs -0 cat | "$CLI" chart --stdin --json |
    awk -v ang="$2" -v orb="$3" '{
      n = 0
      while (n < 2 && match($0, /"PlanetPos":[-0-9.eE+]+/)) {
        p[n++] = substr($0, RSTART + 12, RLENGTH - 12); $0 = substr($0, RSTART + RLENGTH)
      }
      d = p[0] - p[1]; if (d < 0) d = -d; if (d > 180) d = 360 - d
      off = d - ang; if (off < 0) off = -off
      if (off <= orb) c++
    } END { print c + 0 }')
  echo "Sun-Moon $1 (orb $3): search $found, own count $own"
done
