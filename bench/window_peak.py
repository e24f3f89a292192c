#!/usr/bin/env python3
"""Peak memory of the whole game in a window: starts the release build under
xvfb-run straight into a race, samples the game process's resident size every
20 ms for --seconds, then ends it. Prints, per run, the peak (the kernel's
high-water mark), when the resident size first came within 1 MiB of it, the
size at the end, and what the resident pages at the end belong to (the shader
compiler's library, the heap, other anonymous memory, the GL driver, the rest).

    bench/window_peak.py                      (build/release first)
    bench/window_peak.py --runs 3 --fresh     (each run a first start: music made)

Sound goes to SDL's disk driver (a file in the run's folder), so the mixer and
its buffers are counted as on a machine with a sound card. A run's save folder
is a temporary one; without --fresh a first start fills its clip cache before
the measured runs, as a player's second start finds it.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find_game(binary, data_dir, deadline):
    while time.time() < deadline:
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = f.read().split(b"\0")
            except OSError:
                continue
            if argv and argv[0].decode(errors="replace") == binary and data_dir.encode() in argv:
                return int(pid)
        time.sleep(0.02)
    return None


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def groups_kb(pid):
    """Resident kB by owner of the mapping."""
    out = {"shader compiler": 0, "heap": 0, "anonymous": 0, "GL driver": 0, "other": 0}
    name = ""
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split()
                if not head:
                    continue
                if "-" in head[0] and not head[0].endswith(":"):
                    name = head[5] if len(head) > 5 else ""
                elif head[0] == "Rss:":
                    kb = int(head[1])
                    if "libLLVM" in name:
                        out["shader compiler"] += kb
                    elif name == "[heap]":
                        out["heap"] += kb
                    elif name == "":
                        out["anonymous"] += kb
                    elif "/dri/" in name:
                        out["GL driver"] += kb
                    else:
                        out["other"] += kb
    except OSError:
        pass
    return out


def one_run(args, data_dir, measure=True):
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = os.path.join(data_dir, "sound.raw")
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {args.size}x24", args.bin, "--level", str(args.level), "--data-dir",
           data_dir, "--seed", "1", "--size", args.size]
    xvfb = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = find_game(args.bin, data_dir, time.time() + 20)
    if pid is None:
        xvfb.kill()
        sys.exit("window_peak: the game did not start")
    t0 = time.time()
    peak_at, peak_rss, end_groups = 0.0, 0, {}
    while time.time() - t0 < args.seconds and xvfb.poll() is None:
        rss = status_kb(pid, "VmRSS")
        if rss is None:
            break
        if rss > peak_rss + 1024:
            peak_rss, peak_at = rss, time.time() - t0
        time.sleep(0.02)
    hwm = status_kb(pid, "VmHWM") or 0
    end_rss = status_kb(pid, "VmRSS") or 0
    end_groups = groups_kb(pid)
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        xvfb.wait(timeout=20)
    except subprocess.TimeoutExpired:
        xvfb.kill()
    if measure:
        parts = " ".join(f"{k.replace(' ', '_')}={v / 1024:.1f}" for k, v in end_groups.items())
        print(f"peak_rss_mb={hwm / 1024:.1f} peak_at_s={peak_at:.1f} end_rss_mb={end_rss / 1024:.1f} at_end_mb: {parts}",
              flush=True)
    return hwm


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(ROOT, "build/release/app/bikerace"))
    p.add_argument("--seconds", type=float, default=25)
    p.add_argument("--level", type=int, default=1)
    p.add_argument("--size", default="1280x720")
    p.add_argument("--runs", type=int, default=1)
    p.add_argument("--fresh", action="store_true", help="every run starts with an empty save folder")
    args = p.parse_args()
    args.bin = os.path.abspath(args.bin)
    if not shutil.which("xvfb-run"):
        sys.exit("window_peak: needs xvfb-run")
    peaks = []
    with tempfile.TemporaryDirectory(prefix="window_peak-") as tmp:
        if not args.fresh:
            one_run(argparse.Namespace(**{**vars(args), "seconds": 12}), tmp, measure=False)
        for i in range(args.runs):
            data_dir = tempfile.mkdtemp(dir=tmp) if args.fresh else tmp
            peaks.append(one_run(args, data_dir))
    peaks.sort()
    print(f"median peak_rss_mb={peaks[len(peaks) // 2] / 1024:.1f} over {len(peaks)} run(s)")


if __name__ == "__main__":
    main()
