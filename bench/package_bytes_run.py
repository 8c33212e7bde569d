#!/usr/bin/env python3
"""Byte comparison of two builds' outputs: `korrin refresh` and `korrin offline` of the
benchmark decks, the example and the stored test decks, run by build A and by build B on the
same inputs, every written package compared entry by entry (bench/package_bytes.py; time stamps
of entries left out). A deck both builds refuse counts as equal when both print the same error.
Where they differ, a second run of build A tells a change from an output never the same twice.

Usage: bench/package_bytes_run.py A_BIN_DIR B_BIN_DIR [--gen BENCH_DECKGEN] [--out FILE.md]
(A_BIN_DIR and B_BIN_DIR hold korrin, Install and the add-in libraries.) Not a test; not in CI.
"""
import argparse
import collections
import concurrent.futures
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from package_bytes import difference  # noqa: E402

BENCH_SIZES = ["20x5x50", "200x10x10", "20x10x1000", "1x10x0"]


def environment(work, name, bindir):
    home = os.path.join(work, "home-" + name)
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               KORRIN_REGISTRY_DIR=os.path.join(home, "registry"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    subprocess.run([os.path.join(bindir, "Install")], env=env, check=True, stdout=subprocess.DEVNULL)
    return env


def run(bindir, env, deck, out):
    """Both commands on deck into folder out; (what failed, with its error) per command."""
    os.makedirs(out, exist_ok=True)
    korrin = os.path.join(bindir, "korrin")
    res = {}
    for cmd, args in (("refresh", [deck, os.path.join(out, "refreshed.pptx")]),
                      ("offline", [deck, os.path.join(out, "offline")])):
        if cmd == "offline":
            os.makedirs(args[1], exist_ok=True)
        p = subprocess.run([korrin, cmd] + args, env=env, cwd=os.path.dirname(deck), stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True, timeout=600)
        res[cmd] = (p.returncode, p.stderr.replace(out, "OUT").strip())
    return res


def compare_dirs(a, b):
    fa = sorted(os.path.relpath(p, a) for p in glob.glob(os.path.join(a, "**"), recursive=True) if os.path.isfile(p))
    fb = sorted(os.path.relpath(p, b) for p in glob.glob(os.path.join(b, "**"), recursive=True) if os.path.isfile(p))
    if fa != fb:
        return "files differ: %s" % sorted(set(fa) ^ set(fb))
    for f in fa:
        pa, pb = os.path.join(a, f), os.path.join(b, f)
        if f.endswith(".pptx"):
            try:
                d = difference(pa, pb)
            except Exception as e:  # not a package: compare bytes
                d = None if open(pa, "rb").read() == open(pb, "rb").read() else "%s: %s" % (f, e)
            if d:
                return "%s: %s" % (f, d)
        elif open(pa, "rb").read() != open(pb, "rb").read():
            return "%s differs" % f
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--gen", default=os.path.join(ROOT, "build", "bench", "decks", "bench_deckgen"))
    ap.add_argument("--out", default=None)
    ap.add_argument("--work", default=None)
    ap.add_argument("--jobs", type=int, default=4)
    o = ap.parse_args()
    work = o.work or tempfile.mkdtemp(prefix="korrin-bytes-")
    inputs = os.path.join(work, "in")
    decks = []
    for s in BENCH_SIZES:
        folder = os.path.join(inputs, "bench-" + s)
        subprocess.run([o.gen, folder] + s.split("x"), check=True, stdout=subprocess.DEVNULL)
        decks.append(("bench " + s, os.path.join(folder, "deck.pptx")))
    shutil.copytree(os.path.join(ROOT, "examples", "sales"), os.path.join(inputs, "example"))
    decks.append(("example sales.pptx", os.path.join(inputs, "example", "sales.pptx")))
    for pattern in ("tests/corpus/package/pass/*.pptx", "tests/pptx/corpus/pass/*.pptx", "tests/pptx/files/*.pptx",
                    "tests/render/decks/*.pptx", "resources/*.pptx"):
        for p in sorted(glob.glob(os.path.join(ROOT, pattern))):
            folder = os.path.join(inputs, os.path.relpath(os.path.dirname(p), ROOT).replace("/", "_"))
            os.makedirs(folder, exist_ok=True)
            shutil.copy(p, folder)
            decks.append((os.path.relpath(p, ROOT), os.path.join(folder, os.path.basename(p))))
    envs = {n: environment(work, n, d) for n, d in (("a", o.a), ("a2", o.a), ("b", o.b))}
    bins = {"a": o.a, "a2": o.a, "b": o.b}

    def one(item):
        label, deck = item
        outs, res = {}, {}

        def build(n):
            outs[n] = os.path.join(work, "out-" + n, label.replace("/", "_").replace(" ", "_"))
            res[n] = run(bins[n], envs[n], deck, outs[n])

        def verdict(cmd, x, y):
            sub = "refreshed.pptx" if cmd == "refresh" else "offline"
            if res[x][cmd] != res[y][cmd]:
                return "exit or errors differ: %r / %r" % (res[x][cmd], res[y][cmd])
            pa, pb = os.path.join(outs[x], sub), os.path.join(outs[y], sub)
            if os.path.isdir(pa):
                return compare_dirs(pa, pb)
            if os.path.exists(pa) != os.path.exists(pb):
                return "written by one build only"
            return difference(pa, pb) if os.path.exists(pa) else None

        build("a")
        build("b")
        out = []
        for cmd in ("refresh", "offline"):
            ab = verdict(cmd, "a", "b")
            state = "refused by both" if res["a"][cmd][0] != 0 and ab is None else "written"
            if ab:
                # A second run of A tells a change from an output that is never the same twice.
                if "a2" not in res:
                    build("a2")
                aa = verdict(cmd, "a", "a2")
                out.append(("unstable", "| %s | %s | not reproducible (A twice: %s) |" % (label, cmd, aa)) if aa
                           else ("differ", "| %s | %s | DIFFERENT: %s |" % (label, cmd, ab)))
            else:
                out.append(("same", "| %s | %s | identical (%s) |" % (label, cmd, state)))
        return out

    counts = collections.Counter()
    rows = []
    with concurrent.futures.ThreadPoolExecutor(o.jobs) as pool:
        for out in pool.map(one, decks):
            for kind, row in out:
                counts[kind] += 1
                rows.append(row)
    same, differ, unstable = counts["same"], counts["differ"], counts["unstable"]
    text = ["| deck | command | A against B |", "|---|---|---|"] + rows + [
        "", "%d identical, %d different, %d not reproducible by A itself." % (same, differ, unstable)]
    print("\n".join(text))
    if o.out:
        open(o.out, "w").write("\n".join(text) + "\n")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
