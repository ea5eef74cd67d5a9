#!/usr/bin/env python3
"""Draws the program's small logo pictures (data/img/*.png) from a built-in pixel font.

Run from the source tree: python3 tools/logos/make_logos.py [output folder]
Only the standard library is used, so the pictures can be made again anywhere.
"""
import os
import struct
import sys
import zlib

# 5 x 7 glyphs of the letters of the name, one string per row ('#' = ink).
GLYPHS = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
}

# name: (background, ink, scale); the theme pictures share one size.
PICTURES = {
    "logo_white.png": ((255, 255, 255), (31, 78, 140), 2),
    "logo_grey.png": ((224, 224, 224), (64, 64, 64), 2),
    "logo_blue.png": ((204, 221, 238), (16, 48, 112), 2),
    "prefslogo.png": ((255, 255, 255), (31, 78, 140), 4),
}


def render(text, bg, ink, scale, pad=3):
    cols = len(text) * 6 - 1
    w, h = (cols + 2 * pad) * scale, (7 + 2 * pad) * scale
    px = [[bg] * w for _ in range(h)]
    for n, ch in enumerate(text):
        for y, row in enumerate(GLYPHS[ch]):
            for x, cell in enumerate(row):
                if cell != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px[(pad + y) * scale + dy][(pad + n * 6 + x) * scale + dx] = ink
    return w, h, px


def png(w, h, px):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "img")
    os.makedirs(out, exist_ok=True)
    for name, (bg, ink, scale) in PICTURES.items():
        data = png(*render("Zodiarch", bg, ink, scale))
        path = os.path.join(out, name)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)  # a failed write leaves the old picture as it was


if __name__ == "__main__":
    main()
