#!/usr/bin/env python3
"""Writes the program's logo pictures (data/img/*.svg): a small wheel and the name.

Run from the source tree: python3 tools/logos/make_logos.py [output folder]
The pictures are vector drawings, sharp at every screen scale; the name is set in the program's
own text font (Noto Sans, registered by the program at start), so it looks the same everywhere.
"""
import math
import os
import sys

# name: (background, ink, accent, scale); the theme pictures share one size.
PICTURES = {
    "logo_white.svg": ("#ffffff", "#1f4e8c", "#7fa3d1", 1),
    "logo_grey.svg": ("#e0e0e0", "#404040", "#8c8c8c", 1),
    "logo_blue.svg": ("#ccddee", "#103070", "#5f86c0", 1),
    "prefslogo.svg": ("#ffffff", "#1f4e8c", "#7fa3d1", 2),
}
WIDTH, HEIGHT = 106, 26


def svg(bg, ink, accent, scale):
    cx, cy, r = 13.0, 13.0, 9.5
    ticks = []
    for k in range(12):
        a = math.radians(30 * k)
        x1, y1 = cx + (r - 2.6) * math.cos(a), cy + (r - 2.6) * math.sin(a)
        x2, y2 = cx + r * math.cos(a), cy + r * math.sin(a)
        ticks.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}"/>')
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH * scale}" height="{HEIGHT * scale}" viewBox="0 0 {WIDTH} {HEIGHT}">
  <rect width="{WIDTH}" height="{HEIGHT}" fill="{bg}"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ink}" stroke-width="1.6"/>
  <g stroke="{accent}" stroke-width="1.1" stroke-linecap="round">{"".join(ticks)}</g>
  <circle cx="{cx}" cy="{cy}" r="2.4" fill="{ink}"/>
  <text x="27" y="18.6" font-family="Noto Sans" font-weight="bold" font-size="14.5" fill="{ink}">Zodiarch</text>
</svg>
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "img")
    os.makedirs(out, exist_ok=True)
    for name, (bg, ink, accent, scale) in PICTURES.items():
        path = os.path.join(out, name)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(svg(bg, ink, accent, scale))
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)  # a failed write leaves the old picture as it was


if __name__ == "__main__":
    main()
