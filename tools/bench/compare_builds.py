#!/usr/bin/env python3
"""One command run by two builds side by side (and optionally swetest as a yardstick), in
alternating runs so that load from elsewhere hits both alike. Reports the median CPU time (user +
system) of each, the peak resident memory (GNU time), optionally the instructions counted by
callgrind, and the ratios new/old and each/yardstick.

usage: tools/bench/compare_builds.py OLD_BIN_DIR NEW_BIN_DIR [--runs N] [--stdin FILE]
           [--instructions] [--yardstick] -- PROGRAM ARGS...
  PROGRAM is a file name in both bin dirs (zodiarch-cli ...); --yardstick adds the swetest process
  of one chart (5 April 1970 13:30 UT, 8.55 E 47.37 N, ten planets, node, Lilith, Chiron, houses).
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SWETEST_ARGS = ["-b5.4.1970", "-ut13:30", "-p0123456789DFmA", "-house8.55,47.37,P", "-eswe"]


def run_once(cmd, stdin):
    """CPU seconds and wall seconds of one process, its output discarded."""
    inp = open(stdin, "rb") if stdin else subprocess.DEVNULL
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=inp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if stdin:
        inp.close()
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 2):
        sys.exit(f"{' '.join(cmd)} failed ({code})")
    return ru.ru_utime + ru.ru_stime, wall


def peak_rss_kib(cmd, stdin):
    inp = open(stdin, "rb") if stdin else subprocess.DEVNULL
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdin=inp, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    if stdin:
        inp.close()
    return int(r.stderr.decode().strip().splitlines()[-1])


def instructions(cmd, stdin):
    """Instructions executed (callgrind's Ir), children included."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "cg.out")
        inp = open(stdin, "rb") if stdin else subprocess.DEVNULL
        subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                        f"--callgrind-out-file={out}.%p"] + cmd, stdin=inp,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if stdin:
            inp.close()
        total = 0
        for f in os.listdir(d):
            with open(os.path.join(d, f)) as fh:
                for line in fh:
                    m = re.match(r"summary:\s+(\d+)", line) or re.match(r"totals:\s+(\d+)", line)
                    if m:
                        total += int(m.group(1))
                        break
        return total


def main():
    args = sys.argv[1:]
    if "--" not in args or len(args) < 4:
        sys.exit(__doc__)
    cmd = args[args.index("--") + 1:]
    opts = args[:args.index("--")]
    old_dir, new_dir = opts[0], opts[1]
    runs, stdin, instr, yard = 21, None, False, False
    i = 2
    while i < len(opts):
        if opts[i] == "--runs":
            runs = int(opts[i + 1]); i += 1
        elif opts[i] == "--stdin":
            stdin = opts[i + 1]; i += 1
        elif opts[i] == "--instructions":
            instr = True
        elif opts[i] == "--yardstick":
            yard = True
        i += 1
    progs = {"old": [os.path.join(old_dir, cmd[0])] + cmd[1:],
             "new": [os.path.join(new_dir, cmd[0])] + cmd[1:]}
    ins = {"old": stdin, "new": stdin}
    if yard:
        sw = shutil.which("swetest")
        if not sw:
            sys.exit("swetest is not installed")
        progs["swetest"] = [sw] + SWETEST_ARGS
        ins["swetest"] = None
    for name, c in progs.items():  # warm the file cache
        run_once(c, ins[name])
    res = {name: [] for name in progs}
    for r in range(runs):
        names = list(progs) if r % 2 == 0 else list(reversed(list(progs)))
        for name in names:
            res[name].append(run_once(progs[name], ins[name]))
    cpu = {name: statistics.median(x[0] for x in res[name]) for name in progs}
    print(f"{' '.join(cmd)}{' < ' + stdin if stdin else ''}: {runs} alternating runs")
    for name in progs:
        rss = max(peak_rss_kib(progs[name], ins[name]) for _ in range(3))
        line = f"  {name:8s} CPU median {cpu[name] * 1000:9.2f} ms  peak RSS {rss / 1024:6.1f} MiB"
        if instr and name != "swetest":
            line += f"  instructions {instructions(progs[name], ins[name]):,}"
        print(line)
    print(f"  new/old CPU {cpu['new'] / cpu['old']:.3f}")
    if yard:
        print(f"  old/swetest {cpu['old'] / cpu['swetest']:.2f}  new/swetest {cpu['new'] / cpu['swetest']:.2f}")


if __name__ == "__main__":
    main()
