#!/usr/bin/env bash
# Starts the window program on virtual screens of several sizes, scale factors and languages under
# a window manager (openbox, which draws a frame) and prints for each whether the window with its
# frame lies inside the screen's available area and whether it came up maximized. What the panels
# do to the window at each logical size is the layout test's part (tests/gui, offscreen).
#
#   tools/window_fit/check.sh [--sizes "800x600 1024x768"] [--scales "1 1.5 2"] [--langs "en de"] \
#                             [--shots DIR] PROGRAM_DIR
#
# PROGRAM_DIR is a program directory such as build/bin. Each run gets a scratch copy of the
# program with its own settings; the data beside it is linked, not copied. Needs xvfb, openbox,
# xdotool, x11-utils and imagemagick (for --shots).
set -uo pipefail
sizes="800x600 1024x768 1366x768 1920x1080" scales="1 1.5 2" langs="en de" shots=
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    --langs) langs=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: check.sh [options] PROGRAM_DIR" >&2; exit 2; }
src=$(cd "$1" && pwd)
for t in Xvfb openbox xdotool xwininfo xdpyinfo; do
  command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 2; }
done
[ -z "$shots" ] || mkdir -p "$shots"

tmp=$(mktemp -d)
xv= wm= app=
cleanup() { for p in $app $wm $xv; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

# A program directory of its own: the program copied (it finds its data beside itself), the rest linked.
prog="$tmp/bin"
mkdir -p "$prog/settings"
for f in "$src"/*; do [ "$(basename "$f")" = settings ] || ln -s "$f" "$prog/"; done
rm "$prog/zodiarch" && cp "$src/zodiarch" "$prog/zodiarch"

# The frame of window $1 in screen coordinates: "x y w h".
frame_of() {
  local info ax ay rx ry w h
  info=$(xwininfo -id "$1")
  ax=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info"); ay=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  rx=$(sed -n 's/.*Relative upper-left X: *//p' <<<"$info"); ry=$(sed -n 's/.*Relative upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info"); h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((ax - rx)) $((ay - ry)) $((w + 2 * rx)) $((h + ry + rx))"
}
inside() {  # frame "x y w h" within W H
  local x y w h; read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$W" ] && [ $((y + h)) -le "$H" ]
}
printf '%-10s %-5s %-4s %-10s %-20s %-10s %s\n' size scale lang logical "window+frame" state result
for size in $sizes; do
  W=${size%x*}; H=${size#*x}
  for scale in $scales; do
    for lang in $langs; do
      rm -f "$prog/settings/zodiarch.ini"
      if [ "$lang" != en ]; then
        ini="$prog/settings/zodiarch.ini"
        cp "$src/zodiarch.default.ini" "$ini"
        if grep -qi '^\s*LanguageCode\s*=' "$ini"; then sed -i "s/^\(\s*LanguageCode\s*=\).*/\1_$lang/I" "$ini"
        else printf '\n[Language Settings]\nLanguageCode=_%s\n' "$lang" >>"$ini"; fi
      fi
      d=
      for n in $(seq 200 900); do [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || { d=$n; break; }; done
      Xvfb ":$d" -screen 0 "${W}x${H}x24" -nolisten tcp >/dev/null 2>&1 & xv=$!
      export DISPLAY=":$d"
      for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
      openbox >/dev/null 2>&1 & wm=$!
      sleep 0.5
      QT_SCALE_FACTOR=$scale "$prog/zodiarch" -nobrowser >/dev/null 2>&1 & app=$!
      win=
      for i in $(seq 100); do
        win=$(xdotool search --onlyvisible --name Zodiarch 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.2
      done
      result= fr="-" state=-
      logical=$(awk -v w="$W" -v h="$H" -v s="$scale" 'BEGIN { printf "%dx%d", w / s, h / s }')
      if [ -z "$win" ]; then
        result="no window"
      else
        sleep 3
        fr=$(frame_of "$win")
        if inside "$fr"; then result=fits; else result="DOES NOT FIT"; fi
        xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT && state=maximized || state=normal
        [ -z "$shots" ] || import -window root "$shots/${size}_${scale}_${lang}.png" 2>/dev/null
      fi
      printf '%-10s %-5s %-4s %-10s %-20s %-10s %s\n' "$size" "$scale" "$lang" "$logical" "$(tr ' ' , <<<"$fr")" "$state" "$result"
      for p in $app $wm $xv; do kill "$p" 2>/dev/null; done
      wait 2>/dev/null
      app= wm= xv=
    done
  done
done
