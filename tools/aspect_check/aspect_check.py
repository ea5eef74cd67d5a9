#!/usr/bin/env python3
"""Checks the aspect list of zodiarch-cli against what the program draws and against the positions.

For random charts (and random pairs of charts):
  * the aspects marked "drawn" in `chart --json` are exactly the chords of `wheel --svg`
    (chords read from the SVG as two-point polylines in the aspect colours, their ends turned
    into wheel degrees around the circle they lie on);
  * every orb equals the separation of the JSON positions less the aspect's angle (declinations
    for parallels);
  * applying/separating agrees with the positions one hour later (|orb| shrinks, or the aspect
    passes exact within the hour).

  tools/aspect_check/aspect_check.py BUILD/bin [--charts 300] [--pairs 100] [--seed 1] [--verbose]
Prints the figures and exits 1 on any disagreement.
"""
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

ANGLES = {
    "conjunction": 0, "opposition": 180, "square": 90, "trine": 120, "sextile": 60, "semisquare": 45,
    "sesquiquadrate": 135, "quincunx": 150, "quintile": 72, "biquintile": 144, "septile": 360 / 7,
    "biseptile": 720 / 7, "triseptile": 1080 / 7, "novile": 40, "binovile": 80, "quadnovile": 160,
}
COLOURS = {"#808080", "#327ed9", "#67cf5d", "#efbf41", "#d75761"}
GROUPS = ["w r", "y u", "e", "t o"]


def sep(a, b):
    return abs((b - a + 180.0) % 360.0 - 180.0)


def aspect_pos(p):
    return p["MCPos"] if p["PlanetNo"] == 110 else p["PlanetPos"]


def round_even(x):
    return round(x)  # Python rounds half to even, as the wheel does


def fmt_lon(x, pos, neg):
    d = int(abs(x))
    m = int(round((abs(x) - d) * 60))
    if m == 60:
        d, m = d + 1, 0
    return f"{d}{pos if x >= 0 else neg}{m:02d}"


def random_chart(rng):
    y = rng.randint(1900, 2099)
    return {
        "--date": f"{rng.randint(1, 28)}.{rng.randint(1, 12)}.{y}",
        "--time": f"{rng.randint(0, 22)}:{rng.randint(0, 59):02d}",
        "--zone": str(rng.choice([-5, 0, 1, 2, 8])),
        "--lon": fmt_lon(rng.uniform(-179, 179), "e", "w"),
        "--lat": fmt_lon(rng.uniform(-60, 60), "n", "s"),
    }


def later(chart):
    h, m = chart["--time"].split(":")
    c = dict(chart)
    c["--time"] = f"{int(h) + 1}:{m}"
    return c


def args_of(chart, prefix="--"):
    out = []
    for k, v in chart.items():
        out += [prefix + k[2:], v]
    return out


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(" ".join(cmd) + ": " + r.stderr.strip())
    return r.stdout


def circle_fit(points):
    # Algebraic fit x^2 + y^2 + D x + E y + F = 0 by the normal equations.
    import itertools
    sx = sy = sxx = syy = sxy = sz = szx = szy = 0.0
    n = len(points)
    for x, y in points:
        z = x * x + y * y
        sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y; sz += z; szx += z * x; szy += z * y
    a = [[sxx, sxy, sx], [sxy, syy, sy], [sx, sy, n]]
    b = [-szx, -szy, -sz]
    # Gaussian elimination.
    for i in range(3):
        p = max(range(i, 3), key=lambda r: abs(a[r][i]))
        a[i], a[p] = a[p], a[i]
        b[i], b[p] = b[p], b[i]
        for r in range(i + 1, 3):
            f = a[r][i] / a[i][i]
            for c in range(i, 3):
                a[r][c] -= f * a[i][c]
            b[r] -= f * b[i]
    x = [0.0, 0.0, 0.0]
    for i in (2, 1, 0):
        x[i] = (b[i] - sum(a[i][c] * x[c] for c in range(i + 1, 3))) / a[i][i]
    return -x[0] / 2, -x[1] / 2


def svg_chords(path):
    text = open(path, encoding="utf-8").read()
    chords = []
    for g in re.finditer(r'<g [^>]*stroke="(#[0-9a-f]{6})"[^>]*transform="matrix\(1,0,0,1,(-?\d+),(-?\d+)\)"[^>]*>(.*?)</g>',
                         text, re.S):
        if g.group(1) not in COLOURS:
            continue
        tx, ty = int(g.group(2)), int(g.group(3))
        for m in re.finditer(r'<polyline[^>]*points="(-?\d+),(-?\d+) (-?\d+),(-?\d+) "', g.group(4)):
            x1, y1, x2, y2 = (int(m.group(i)) for i in range(1, 5))
            chords.append(((x1 + tx, y1 + ty), (x2 + tx, y2 + ty)))
    return chords


def degree_pairs_from_svg(chords):
    pts = {p for c in chords for p in c}
    if len(pts) < 3:
        return None
    cx, cy = circle_fit(list(pts))

    def deg(p):
        # x = cx - r cos t, y = cy + r sin t
        return math.degrees(math.atan2(p[1] - cy, -(p[0] - cx))) % 360

    return [(deg(a), deg(b)) for a, b in chords]


def close_deg(a, b, tol=1.01):
    return abs((a - b + 180) % 360 - 180) <= tol


def check_one(bindir, rng, pair, figures, tmp):
    cli = os.path.join(bindir, "zodiarch-cli")
    chart = random_chart(rng)
    partner = random_chart(rng) if pair else None
    sw = [g for g in GROUPS if rng.random() < 0.7] or ["e"]
    harm = [h for h in ("5", "7", "9") if rng.random() < 0.3]
    opts = ["--aspects", ",".join(sw)]
    if harm:
        opts += ["--harmonics", ",".join(harm)]
    if rng.random() < 0.3:
        opts.append("--minors")
    pargs = args_of(partner, "--partner-") if pair else []
    j0 = json.loads(run([cli, "chart", "--json"] + args_of(chart) + opts + pargs))
    j1 = json.loads(run([cli, "chart", "--json"] + args_of(later(chart)) + opts +
                        (args_of(later(partner), "--partner-") if pair else [])))
    svg = os.path.join(tmp, "w.svg")
    run([cli, "wheel", "--svg", svg] + args_of(chart) + opts + (["--overlay"] + pargs if pair else []))

    own0 = j0["planets"]
    first0 = j0["partner"]["planets"] if pair else own0
    own1 = j1["planets"]
    first1 = j1["partner"]["planets"] if pair else own1
    by_no = lambda lst: {p["PlanetNo"]: p for p in lst}
    o0, f0, o1, f1 = by_no(own0), by_no(first0), by_no(own1), by_no(first1)
    offset = 0 if j0["timeUnknown"] else o0[101]["PlanetPos"]

    expected = []
    for a in j0["aspects"]:
        pa, pb = f0[a["a"]], o0[a["b"]]
        figures["aspects"] += 1
        if a["angle"] in ("parallel", "contraparallel"):
            orb = abs(pa["PlanetDecl"]) - abs(pb["PlanetDecl"])
            if abs(orb - a["orb"]) > 1e-9:
                figures["orb_bad"] += 1
            if a["applying"] is not None:
                orb1 = abs(f1[a["a"]]["PlanetDecl"]) - abs(o1[a["b"]]["PlanetDecl"])
                if abs(orb1 - orb) < STILL:
                    figures["still"] += 1
                    continue
                figures["motion"] += 1
                if (abs(orb1) < abs(orb) or (orb > 0) != (orb1 > 0)) != a["applying"]:
                    figures["motion_bad"] += 1
                    if VERBOSE:
                        print("motion off:", chart, partner, a, "orb an hour later", orb1)
            continue
        s0 = sep(aspect_pos(pa), aspect_pos(pb))
        orb0 = s0 - ANGLES[a["angle"]]
        if abs(orb0 - a["orb"]) > 1e-9:
            figures["orb_bad"] += 1
        if a["drawn"]:
            expected.append((round_even(aspect_pos(pa) - offset) % 360, round_even(aspect_pos(pb) - offset) % 360))
        if a["applying"] is None:
            continue
        # The separation followed continuously through the hour (the angles move some 15 degrees
        # and may pass the full opposition or the conjunction): orb1 on the same side as orb0.
        d0 = (aspect_pos(pb) - aspect_pos(pa) + 180.0) % 360.0 - 180.0
        d1 = (aspect_pos(o1[a["b"]]) - aspect_pos(f1[a["a"]]) + 180.0) % 360.0 - 180.0
        d1 = d0 + (d1 - d0 + 180.0) % 360.0 - 180.0
        orb1 = (d1 if d0 >= 0 else -d1) - ANGLES[a["angle"]]
        shrinks = abs(orb1) < abs(orb0) or (orb0 > 0) != (orb1 > 0)
        if a["a"] in (101, 110) and a["b"] in (101, 110):
            # Two angles (of two charts) turn at nearly the same rate; over an hour the change of
            # that rate outweighs their difference, so the hour tells nothing: counted apart.
            figures["angle_pairs"] += 1
            figures["angle_pairs_off"] += shrinks != a["applying"]
            continue
        if abs(abs(orb1) - abs(orb0)) < STILL:
            # Two bodies moving at almost the same rate (a body and its own place in a partner's
            # chart): within an hour the orb changes by less than the change of their speeds
            # makes, so the hour cannot tell; counted apart.
            figures["still"] += 1
            continue
        figures["motion"] += 1
        if shrinks != a["applying"]:
            figures["motion_bad"] += 1
            if VERBOSE:
                print("motion off:", chart, partner, a, "orb an hour later", orb1)

    chords = svg_chords(svg)
    figures["chords"] += len(chords)
    degs = degree_pairs_from_svg(chords)
    if degs is None:
        # One chord or none: the counts must agree (a chord may be drawn twice for one aspect).
        if bool(chords) != bool(expected):
            figures["drawn_bad"] += 1
        return
    matched = [False] * len(expected)
    for a, b in degs:
        hit = False
        for k, (x, y) in enumerate(expected):
            if (close_deg(a, x) and close_deg(b, y)) or (close_deg(a, y) and close_deg(b, x)):
                matched[k] = hit = True
        if not hit:
            figures["drawn_bad"] += 1
    figures["drawn_bad"] += matched.count(False)


VERBOSE = False
# An orb that changes by less than this (degrees) in the hour: the hour cannot tell its direction.
STILL = 1e-5


def main():
    global VERBOSE
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bindir = sys.argv[1]
    charts, pairs, seed = 300, 100, 1
    a = sys.argv[2:]
    for i in range(0, len(a) - 1, 2):
        if a[i] == "--charts":
            charts = int(a[i + 1])
        elif a[i] == "--pairs":
            pairs = int(a[i + 1])
        elif a[i] == "--seed":
            seed = int(a[i + 1])
    VERBOSE = "--verbose" in a
    rng = random.Random(seed)
    figures = {k: 0 for k in ("aspects", "orb_bad", "chords", "drawn_bad", "motion", "motion_bad",
                                  "angle_pairs", "angle_pairs_off", "still")}
    with tempfile.TemporaryDirectory() as tmp:
        for n in range(charts + pairs):
            check_one(bindir, rng, n >= charts, figures, tmp)
    print(f"charts {charts}, pairs {pairs}: {figures['aspects']} aspects, {figures['chords']} chords; "
          f"orbs off: {figures['orb_bad']}; drawn vs chords off: {figures['drawn_bad']}; "
          f"applying/separating checked {figures['motion']}, off: {figures['motion_bad']} "
          f"(angle-to-angle pairs apart: {figures['angle_pairs']}, off by the hour: {figures['angle_pairs_off']}; "
          f"orb changing by less than {STILL} degrees in the hour, apart: {figures['still']})")
    return 1 if figures["orb_bad"] or figures["drawn_bad"] or figures["motion_bad"] else 0


if __name__ == "__main__":
    sys.exit(main())
