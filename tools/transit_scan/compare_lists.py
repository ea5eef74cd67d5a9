#!/usr/bin/env python3
"""Compares two outputs of zodiarch-transit-dump (before and after a change of the search):
per list the same lines in the same order, where a line may differ only in its clock time.
Prints the lists that differ otherwise (a line lost, added or changed beyond the time) and how
far the moments of the matching lines moved.

usage: tools/transit_scan/compare_lists.py before.txt after.txt [--lists N] [--show K]
"""
import re
import sys

# The moment in a line: weekday, date and clock time (a moment moved over midnight changes all).
TIME = re.compile(r"(\b[A-Z][a-z]{1,2} )?\d{1,2}\.\d{1,2}\.-?\d+( +\d{1,2}:\d{2})?|\d{1,2}:\d{2}")


def read(path, limit):
    lists, cur = [], None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                if limit is not None and len(lists) >= limit:
                    break
                cur = (line, [])
                lists.append(cur)
            elif cur is not None:
                text, _, rest = line.rpartition("\t| ")
                when = float(rest.split()[0]) if rest else 0.0
                cur[1].append((text, when))
    return lists


def main():
    args = sys.argv[1:]
    limit = int(args[args.index("--lists") + 1]) if "--lists" in args else None
    show = int(args[args.index("--show") + 1]) if "--show" in args else 10
    a, b = read(args[0], limit), read(args[1], limit)
    n = min(len(a), len(b))
    same = timed = other = 0
    moved = []
    far = []
    shown = 0
    for (ha, la), (hb, lb) in zip(a[:n], b[:n]):
        if ha.split(":")[0] != hb.split(":")[0]:
            print(f"list headers differ: {ha} / {hb}")
            other += 1
            continue
        ok = len(la) == len(lb)
        if ok:
            for (ta, wa), (tb, wb) in zip(la, lb):
                if ta == tb:
                    if wa and wb:
                        moved.append(abs(wa - wb) * 86400)
                    continue
                if TIME.sub("", ta) == TIME.sub("", tb):
                    timed += 1
                    moved.append(abs(wa - wb) * 86400)
                    if abs(wa - wb) * 86400 > 120:
                        far.append((abs(wa - wb) * 86400, ha, ta, tb))
                    continue
                ok = False
                break
        if ok:
            same += 1
        else:
            other += 1
            if shown < show:
                shown += 1
                print(f"--- {ha}  /  {hb}")
                sa, sb = {t for t, _ in la}, {t for t, _ in lb}
                for t, _ in la:
                    if t not in sb and TIME.sub("", t) not in {TIME.sub("", x) for x in sb}:
                        print(f"   before only: {t}")
                for t, _ in lb:
                    if t not in sa and TIME.sub("", t) not in {TIME.sub("", x) for x in sa}:
                        print(f"   after only:  {t}")
    moved.sort()
    far.sort(reverse=True)
    if far:
        print(f"{len(far)} lines moved by more than two minutes; the largest:")
        for d, h, ta, tb in far[:show]:
            print(f"   {d:8.0f} s  {h}\n      before {ta}\n      after  {tb}")
    print(f"{n} lists compared: {same} with the same lines (clock times aside), {other} otherwise different")
    print(f"{timed} lines differ in the moment (weekday, date, clock time) only")
    if moved:
        med = moved[len(moved) // 2]
        print(f"moments moved: median {med:.1f} s, 99% {moved[int(len(moved) * 0.99)]:.1f} s, max {moved[-1]:.1f} s "
              f"over {len(moved)} event lines")
    return 0 if other == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
