#!/usr/bin/env bash
# Place search: the program's prefix query against the same query in the sqlite3 shell, in the
# largest country database. Usage: tools/atlas/bench_vs_shell.sh BUILD_DIR [key ...]
set -euo pipefail
BUILD="${1:?usage: bench_vs_shell.sh BUILD_DIR [key ...]}"
shift
KEYS=("${@:-SAN LI X BEIJING}")
ATLAS="$BUILD/bin/atlas"
DB="$(ls -S "$ATLAS"/places_*.db3 | head -1)"
"$BUILD/bin/zodiarch-atlas-bench" "$ATLAS" ${KEYS[@]}
N=500
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
echo ".output /dev/null" > "$tmp/empty.sql"
for k in ${KEYS[@]}; do
  { echo ".output /dev/null"
    for _ in $(seq $N); do
      echo "SELECT fullname FROM placesdata WHERE searchname >= '$k' AND searchname < '$k'||char(1114111);"
    done; } > "$tmp/q.sql"
  t0=$( { /usr/bin/time -f "%e" sqlite3 "$DB" < "$tmp/empty.sql"; } 2>&1 )
  t1=$( { /usr/bin/time -f "%e" sqlite3 "$DB" < "$tmp/q.sql"; } 2>&1 )
  python3 -c "print('sqlite3 shell key %-10s %.3f ms per query' % ('$k', ($t1 - $t0) / $N * 1000))"
done
