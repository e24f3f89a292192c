#!/usr/bin/env python3
"""Soak: N random races with the headless runner (the sanitizer build by
default), each with a random mode, level, world, bike, opponent, frame rate,
advert behaviour and riding, all against a few save folders that carry over
from race to race. After every race the save is checked. Prints races, faults
and store violations; exits 1 when there was a fault or a violation.

    bench/soak.py -n 200 -j 3            (build/asan first)

A fault: a sanitizer report, a crash or signal, an exit status other than 0 or
2, or a race still running after --timeout seconds. Status 2 (a verb failed,
e.g. a race that did not end within its 400 simulated seconds) is counted as
unfinished, not as a fault.

A store violation: the save is missing, damaged or moved aside; a key that was
there before the race is gone; "Levels Unlocked" went down; a value the game
showed at the end of the race ("prefs dump") is not what the file holds; or the
log has a "store:" warning or error.
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FPS = [15, 24, 30, 50, 60, 75, 120, 144, 240]
WORLDS = ["forest", "desert", "snow"]
FAULT = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|terminate called|"
                   r"Segmentation fault|Aborted")
STORE_LOG = re.compile(r"^(warning|error): store:.*$", re.M)


def riding(rng):
    """Script lines for one race's inputs."""
    lines = []
    style = rng.choice(["careful", "hard", "reckless", "by hand"])
    if style == "by hand":
        for _ in range(rng.randint(1, 4)):
            lines.append(f"drive {rng.uniform(-0.2, 1):.2f} {rng.uniform(-1, 1):.2f}")
            lines.append(f"wait {rng.uniform(0.5, 6):.1f}")
        lines.append("drive 0 0")
        lines.append(f"autopilot on {rng.uniform(0.3, 1):.2f}")
    elif style == "reckless":
        lines.append(f"wait {rng.uniform(0, 3):.1f}")
        lines.append("autopilot reckless")
    else:
        care = rng.uniform(0.5, 1) if style == "careful" else rng.uniform(0, 0.5)
        lines.append(f"autopilot on {care:.2f}")
    return lines


def race_script(rng):
    lines = ["load main_scene", f"wait {rng.uniform(4, 7):.1f}"]
    lines += riding(rng)
    lines += ["until Vexo_Gameplay_Script_Handler.level_complete_or_fail_event true 400",
              f"wait {rng.uniform(1, 9):.1f}", "prefs dump"]
    return "\n".join(lines) + "\n"


def read_save(folder):
    """(rows, problem): the save's rows as {key: (kind, value)}, or a problem."""
    path = os.path.join(folder, "prefs.db")
    if not os.path.isfile(path):
        return None, "no prefs.db"
    copy = tempfile.mkdtemp()
    try:
        for suffix in ("", "-wal"):
            if os.path.exists(path + suffix):
                shutil.copyfile(path + suffix, os.path.join(copy, "prefs.db" + suffix))
        db = sqlite3.connect(os.path.join(copy, "prefs.db"))
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        if check != "ok":
            return None, f"integrity_check: {check}"
        rows = {k: (kind, v) for k, kind, v in db.execute("SELECT key, kind, value FROM prefs")}
        db.close()
        return rows, None
    except sqlite3.Error as e:
        return None, f"sqlite: {e}"
    finally:
        shutil.rmtree(copy, ignore_errors=True)


def as_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def same(shown, stored):
    kind, value = stored
    if isinstance(shown, bool) or shown is None:
        return False
    if kind == 1:
        if value is None:  # NaN is kept as NULL
            return isinstance(shown, float) and shown != shown
        return isinstance(shown, (int, float)) and abs(as_float32(float(value)) - float(shown)) <= 1e-6 * max(
            1.0, abs(float(shown)))
    return shown == value


def last_dump(stdout):
    for line in reversed(stdout.splitlines()):
        if line.startswith('{"prefs":'):
            try:
                doc = json.loads(line)
            except ValueError:
                return None
            if isinstance(doc.get("prefs"), dict):
                return doc["prefs"]
    return None


def run_race(args, index, folder, rng):
    script = race_script(rng)
    options = ["--mode", str(rng.randint(0, 1)), "--level", str(rng.randint(1, 12)),
               "--world", rng.choice(WORLDS), "--bike", str(rng.randint(0, 5)),
               "--difficulty", str(rng.randint(0, 2)), "--fps", str(rng.choice(FPS)),
               "--ads", rng.choice(["fill", "fill", "nofill", "close-early"]),
               "--seed", str(rng.randint(1, 2**31))]
    before, _ = read_save(folder) if os.path.exists(os.path.join(folder, "prefs.db")) else ({}, None)
    before = before or {}
    cmd = [args.bin, "--headless", "--script", "-", "--data-dir", folder, "--scene", "main_scene"] + options
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0", UBSAN_OPTIONS="print_stacktrace=1")
    start = time.monotonic()
    try:
        p = subprocess.run(cmd, input=script, capture_output=True, text=True, timeout=args.timeout, cwd=ROOT, env=env,
                           errors="replace")
        status, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        status, out, err = "timeout", "", ""
    result = {"index": index, "options": " ".join(options), "seconds": time.monotonic() - start, "faults": [],
              "violations": [], "unfinished": None}
    if status == "timeout":
        result["faults"].append(f"still running after {args.timeout}s")
    elif status not in (0, 2):
        result["faults"].append(f"exit status {status}")
    m = FAULT.search(err)
    if m:
        at = err.find(m.group(0))
        result["faults"].append(err[max(0, at - 200):at + 1500])
    if status == 2:
        result["unfinished"] = next((l for l in err.splitlines() if l.startswith("error:")), "status 2")

    after, problem = read_save(folder)
    if problem:
        result["violations"].append(problem)
    aside = [f for f in os.listdir(folder) if ".corrupt-" in f]
    if aside:
        result["violations"].append("moved aside: " + ", ".join(aside))
    for line in STORE_LOG.finditer(err):
        result["violations"].append("log: " + line.group(0))
    if after is not None:
        gone = sorted(set(before) - set(after))
        if gone:
            result["violations"].append("keys gone: " + ", ".join(gone))
        was, now = before.get("Levels Unlocked", (0, 0))[1], after.get("Levels Unlocked", (0, 0))[1]
        if isinstance(was, int) and isinstance(now, int) and now < was:
            result["violations"].append(f"Levels Unlocked went from {was} to {now}")
        shown = last_dump(out)
        if status == 0 and shown is None:
            result["violations"].append("no prefs dump in the output")
        for key, value in (shown or {}).items():
            if key not in after:
                result["violations"].append(f"shown but not stored: {key}")
            elif not same(value, after[key]):
                result["violations"].append(f"shown {key}={value!r}, stored {after[key][1]!r}")
    if result["faults"] or result["violations"]:
        keep = os.path.join(args.keep, f"race-{index:04d}")
        os.makedirs(keep, exist_ok=True)
        with open(os.path.join(keep, "race.script"), "w") as f:
            f.write(f"# {' '.join(cmd[:1] + cmd[1:])}\n{script}")
        with open(os.path.join(keep, "stderr.txt"), "w") as f:
            f.write(err)
        with open(os.path.join(keep, "stdout.txt"), "w") as f:
            f.write(out)
    return result


def worker(args, slot, indices):
    folder = os.path.join(args.keep, f"save-{slot}")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return [run_race(args, i, folder, random.Random(args.seed * 1000003 + i)) for i in indices]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-n", type=int, default=200, help="races (default 200)")
    ap.add_argument("-j", type=int, default=2, help="races at once, each with its own save (default 2)")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build/asan/app/bikerace"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=900, help="wall seconds one race may take")
    ap.add_argument("--keep", default=os.path.join(ROOT, "build/soak"), help="save folders and failed races")
    args = ap.parse_args()
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"soak: {args.bin} is missing: cmake --preset asan && cmake --build --preset asan")
    os.makedirs(args.keep, exist_ok=True)
    jobs = max(1, min(args.j, args.n))
    slices = [list(range(s, args.n, jobs)) for s in range(jobs)]
    start = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for part in pool.map(lambda s: worker(args, s, slices[s]), range(jobs)):
            results += part
    results.sort(key=lambda r: r["index"])
    faults = sum(len(r["faults"]) > 0 for r in results)
    violations = sum(len(r["violations"]) for r in results)
    unfinished = [r for r in results if r["unfinished"]]
    for r in results:
        for what in r["faults"]:
            print(f"race {r['index']} ({r['options']}): FAULT: {what}")
        for what in r["violations"]:
            print(f"race {r['index']} ({r['options']}): STORE: {what}")
    for r in unfinished:
        print(f"race {r['index']} ({r['options']}): unfinished: {r['unfinished']}")
    mean = sum(r["seconds"] for r in results) / max(1, len(results))
    print(f"soak: {len(results)} races, {len(results) - len(unfinished)} finished, {len(unfinished)} unfinished, "
          f"{faults} faults, {violations} store violations ({time.monotonic() - start:.0f} s, {mean:.1f} s a race)")
    sys.exit(1 if faults or violations else 0)


if __name__ == "__main__":
    main()
