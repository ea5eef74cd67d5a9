#!/usr/bin/env bash
# Start-up time of the desktop program up to its first painted window, under a virtual X
# server. Starts the program RUNS times with "-firstpaint" (it quits after the first paint and
# prints the time it measured from the start of main) and also measures the whole process from
# outside (exec to exit, including loading the shared libraries).
#   tools/startup/measure_startup.sh [path/to/zodiarch] [runs] [WxH]
set -euo pipefail
BIN="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin/zodiarch}"
RUNS="${2:-10}"
SIZE="${3:-1280x800}"
DISPLAY_NO=":$((90 + RANDOM % 100))"

Xvfb "$DISPLAY_NO" -screen 0 "${SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
XPID=$!
trap 'kill $XPID 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${DISPLAY_NO#:}" ] && break
  sleep 0.1
done

export DISPLAY="$DISPLAY_NO"
inner=()
outer=()
for i in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  line=$("$BIN" -firstpaint 2>/dev/null | grep 'first paint after' || true)
  t1=$(date +%s%N)
  inner+=("$(echo "$line" | sed -E 's/.* ([0-9]+) ms/\1/')")
  outer+=("$(( (t1 - t0) / 1000000 ))")
done

summary() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "min %d ms, median %d ms, max %d ms", a[1], a[int((NR+1)/2)], a[NR]}'
}
echo "screen $SIZE, $RUNS runs of $BIN"
echo "main() to first paint:          $(summary "${inner[@]}")"
echo "process start to exit (wall):   $(summary "${outer[@]}")"
