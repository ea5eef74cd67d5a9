#!/usr/bin/env python3
"""One chart as a whole process: zodiarch-cli chart side by side with a bare swetest process
computing the same bodies and houses, in alternating pairs of runs (so that load from elsewhere
hits both alike). Reports the median CPU time (user + system) and wall time of each, the
ratio of the medians and the peak resident memory (measured apart through GNU time: a
process started from Python counts Python's own memory before it runs the program).

usage: tools/bench/cli_vs_swetest.py [path/to/zodiarch-cli] [runs] [-- extra chart options]
  default: build/bin/zodiarch-cli beside this source tree, 200 runs
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def peak_rss_kib(cmd):
    """Peak resident memory of one run as GNU time reports it (KiB)."""
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, check=True)
    return int(r.stderr.decode().strip().splitlines()[-1])


def run_once(cmd):
    """CPU seconds and wall seconds of one process, its output discarded."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({p.returncode}): {err.strip()}")
    return ru.ru_utime + ru.ru_stime, wall


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    cli = args[0] if args else os.path.join(HERE, "..", "..", "build", "bin", "zodiarch-cli")
    runs = int(args[1]) if len(args) > 1 else 200
    swetest = shutil.which("swetest")
    if not swetest:
        sys.exit("swetest is not installed")
    # 5 April 1970, 13:30 UT at 8.55 E, 47.37 N (47n22:12), Placidus: the ten planets, the
    # true node, Lilith, Chiron and the houses.
    zd = [cli, "chart", "--date", "5.4.1970", "--time", "13:30", "--zone", "0",
          "--lon", "8e33", "--lat", "47n22:12"] + extra
    sw = [swetest, "-b5.4.1970", "-ut13:30", "-p0123456789DFmA", "-house8.55,47.37,P", "-eswe"]
    for cmd in (zd, sw):  # warm the file cache
        run_once(cmd)
    res = {"zd": [], "sw": []}
    for _ in range(runs):
        res["zd"].append(run_once(zd))
        res["sw"].append(run_once(sw))

    def med(name, i):
        return statistics.median(r[i] for r in res[name])

    print(f"{runs} paired runs")
    for name, cmd in (("zd", zd), ("sw", sw)):
        rss = max(peak_rss_kib(cmd) for _ in range(5)) if os.path.exists("/usr/bin/time") else 0
        print(f"  {os.path.basename(cmd[0]):14s} CPU {med(name, 0) * 1000:7.2f} ms  wall {med(name, 1) * 1000:7.2f} ms"
              f"  peak RSS {rss / 1024:6.1f} MiB")
    print(f"  ratio (CPU medians)  {med('zd', 0) / med('sw', 0):.2f}")
    print(f"  ratio (wall medians) {med('zd', 1) / med('sw', 1):.2f}")


if __name__ == "__main__":
    main()
