#!/usr/bin/env bash
# Writes the expected chart values of a set of test charts, as computed by Debian's swetest
# (package swetest), into tests/data/swetest/<id>.txt.
#
# Each chart is given in the chart-file code forms the program reads: date D.M.Y with "j" for
# the Julian calendar (astronomical year numbering), clock time H:MM[:SS] (empty = unknown,
# computed for 12:00), zone as hours[:minutes] or "L" for local mean time, coordinates as
# 8e33[:ss] / 47n22[:ss]. The script turns the local time into a Julian day (UT) with swetest
# itself and then asks swetest for the bodies and the houses at that moment.
#
# Output format (one file per chart):
#   key=value lines: date, time, zone, lon, lat, hsys, sidereal, jd, armc, sidtime, obliquity
#   body <catalogue order> <lon> <lat> <speed> <decl>    ("fail" instead of the numbers when
#                                                         swetest has no data for the body)
#   lilith_osc <lon> <lat> <speed> <decl>                (Lilith "osculating": body 21, the
#                                                         interpolated apogee)
#   cusp <n> <lon>                                       (n = 1..12)
#   mc <lon>
#
# Usage: tools/swetest_fixture/make_fixture.sh [output dir]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/data/swetest}
ephe=${SWE_EPHE_DIR:-/usr/share/libswe/ephe}
mkdir -p "$out"
command -v swetest >/dev/null || { echo "swetest not found (apt-get install swetest)" >&2; exit 1; }

# id | date | time | zone | lon | lat | house letter | sidereal (0/1)
charts=$(cat <<'LIST'
zurich2000_P|1.1.2000|12:30|+1|8e33|47n22|P|0
zurich2000_K|1.1.2000|12:30|+1|8e33|47n22|K|0
zurich2000_R|1.1.2000|12:30|+1|8e33|47n22|R|0
zurich2000_C|1.1.2000|12:30|+1|8e33|47n22|C|0
zurich2000_O|1.1.2000|12:30|+1|8e33|47n22|O|0
zurich2000_E|1.1.2000|12:30|+1|8e33|47n22|E|0
zurich2000_sid_P|1.1.2000|12:30|+1|8e33|47n22|P|1
paris1789_K_sid|14.7.1789|17:00|L|2e20:15|48n51:24|K|1
london1850_R|24.5.1850|4:15|0|0w07:39|51n30:26|R|0
newyork1969_P|20.7.1969|22:56|-4|73w59|40n45|P|0
newyork1969_sid_C|20.7.1969|22:56|-4|73w59|40n45|C|1
sydney1988_P|26.1.1988|11:00|+11|151e12|33s52|P|0
sydney1988_E_sid|26.1.1988|11:00|+11|151e12|33s52|E|1
buenosaires1955_K|16.9.1955|6:30:20|-3|58w23|34s36|K|0
capetown2010_O|11.7.2010|20:30|+2|18e25|33s55|O|0
delhi1947_P|15.8.1947|0:00|+5:30|77e13|28n36|P|0
delhi1947_sid_R|15.8.1947|0:00|+5:30|77e13|28n36|R|1
stjohns1975_C|3.3.1975|14:45|-3:30|52w43|47n34|C|0
tromso1972_P|5.12.1972|9:00|+1|18e57|69n39|P|0
tromso1972_K|5.12.1972|9:00|+1|18e57|69n39|K|0
tromso1972_R_sid|5.12.1972|9:00|+1|18e57|69n39|R|1
longyearbyen2015_E|20.3.2015|10:45|+1|15e38|78n13|E|0
rome_bc44_P|15.3.-43j|11:00|L|12e29|41n54|P|0
rome_bc44_sid_E|15.3.-43j|11:00|L|12e29|41n54|E|1
athens_bc500_O|1.7.-499j|6:00|L|23e43|37n58|O|0
florence1500_P|6.3.1500j|1:45|L|11e15|43n46|P|0
florence1500_K_sid|6.3.1500j|1:45|L|11e15|43n46|K|1
greg1500_R|6.3.1500g|13:00|+1|11e15|43n46|R|0
lmt15east_P|1.1.1900|13:00|L|15e00|50n05|P|0
unknown1980_P|10.10.1980||+1|13e24|52n31|P|0
unknown1980_sid_E|10.10.1980||+1|13e24|52n31|E|1
tokyo2024_C|1.1.2024|16:10|+9|139e46|35n41|C|0
reykjavik2030_K|21.6.2030|23:59:59|0|21w56|64n08|K|0
honolulu2099_O|31.12.2099|23:00|-10|157w52|21n18|O|0
equator2300_R|1.4.2300|0:00|0|0e00|0n00|R|0
quito1901_P_sid|1.1.1901|0:30|-5|78w31|0s13|P|1
eclipse2017_P|21.8.2017|18:26|0|87w40|36n58|P|0
LIST
)

# Code form coordinate -> signed decimal degrees.
code_to_deg() {
    awk -v s="$1" 'BEGIN {
        if (!match(s, /[nsewNSEW]/)) { print "bad coordinate " s > "/dev/stderr"; exit 1 }
        d = substr(s, 1, RSTART - 1); dir = tolower(substr(s, RSTART, 1)); rest = substr(s, RSTART + 1)
        m = rest; sec = 0
        if (index(rest, ":") > 0) { m = substr(rest, 1, index(rest, ":") - 1); sec = substr(rest, index(rest, ":") + 1) }
        v = d + m / 60 + sec / 3600
        if (dir == "s" || dir == "w") v = -v
        printf "%.10f\n", v }'
}

# Julian day of a local date and time read as UT (swetest prints it in its header).
local_jd() {
    local date=$1 time=$2 cal
    if [[ $date == *j ]]; then cal=jul; date=${date%j}; else cal=greg; date=${date%g}; fi
    swetest -edir"$ephe" -b"$date$cal" -ut"$time" -p0 -fPl 2>/dev/null | awk '/^UT:/ { print $2; exit }'
}

while IFS='|' read -r id date time zone lon lat hsys sid; do
    [[ -z $id ]] && continue
    lond=$(code_to_deg "$lon")
    latd=$(code_to_deg "$lat")
    t=${time:-12:00}
    jdl=$(local_jd "$date" "$t")
    [[ -n $jdl ]] || { echo "$id: no Julian day from swetest" >&2; exit 1; }
    jd=$(awk -v j="$jdl" -v z="$zone" -v lo="$lond" 'BEGIN {
        if (z == "L") { printf "%.10f\n", j - lo / 360; exit }
        h = z + 0; m = 0
        if (index(z, ":") > 0) { h = substr(z, 1, index(z, ":") - 1) + 0; m = substr(z, index(z, ":") + 1) + 0; if (substr(z, 1, 1) == "-") m = -m }
        printf "%.10f\n", j - (h + m / 60) / 24 }')
    sidopt=()
    [[ $sid == 1 ]] && sidopt=(-sid0)
    # Outside the range of the installed data files the library falls back to its analytical
    # ephemeris. swetest computes delta T before its first position there and so would use
    # another tidal acceleration than a program that just calls swe_calc_ut; -emos makes it
    # use the analytical ephemeris (and its delta T) from the start, as the program does.
    if swetest -edir"$ephe" -bj"$jd" -ut -p0 -fPl -head 2>&1 | grep -q "using Moshier"; then
        sidopt+=(-emos)
    fi
    raw=$(swetest -edir"$ephe" -bj"$jd" -ut -p01234F56789DEtAc -fPlbsd -g, -head \
          -house"$lond","$latd","$hsys" "${sidopt[@]}" 2>/dev/null | grep -v '^error\|^warning\|^using\|^$')
    obl=$(swetest -edir"$ephe" -bj"$jd" -ut -po -fPl -g, -head 2>/dev/null | awk -F, '/Obl/ { gsub(/ /, "", $2); print $2; exit }')
    {
        echo "date=$date"
        echo "time=$time"
        echo "zone=$zone"
        echo "lon=$lon"
        echo "lat=$lat"
        echo "hsys=$hsys"
        echo "sidereal=$sid"
        echo "jd=$jd"
        echo "obliquity=$obl"
        echo "$raw" | awk -F, -v lo="$lond" '
            function num(x) { gsub(/ /, "", x); return x }
            function vals() { if ($2 + 0 == 0 && $3 + 0 == 0 && $4 + 0 == 0 && $5 + 0 == 0) return "fail"
                              return num($2) " " num($3) " " num($4) " " num($5) }
            /^house/ { split($1, a, " "); print "cusp " a[2] " " num($2); next }
            /^MC/ { print "mc " num($2); next }
            /^ARMC/ { armc = num($2); print "armc=" armc
                      st = (armc - lo) / 15; while (st < 0) st += 24; while (st >= 24) st -= 24
                      printf "sidtime=%.9f\n", st; next }
            /^intp. Apogee/ { print "lilith_osc " vals(); next }
            /^(Ascendant|Vertex|equat|co-Asc|Polar)/ { next }
            { order[n++] = vals() }
            END { for (i = 0; i < n; i++) {
                      # swetest order: Sun Moon Mercury Venus Mars Ceres Jupiter..Pluto Chiron Pholus
                      # true Node, mean Apogee -> catalogue order 0-10, 13, 14, 17, 18
                      o = i; if (i == 11) o = 13; else if (i == 12) o = 14; else if (i == 13) o = 17; else if (i == 14) o = 18
                      print "body " o " " order[i] } }'
    } > "$out/$id.txt.tmp"
    mv "$out/$id.txt.tmp" "$out/$id.txt"
    echo "$id: jd $jd"
done <<< "$charts"
