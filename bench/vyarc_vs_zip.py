#!/usr/bin/env python3
"""Compares vyarc with zip/unzip, tar+gzip and tar+zstd on directory trees.

Three trees: a generated mixed one (texts of many sizes, incompressible
files, four 8 MiB files), one of 10 000 tiny files, where per-file costs
dominate, and a real one (/usr/share/doc where present, else this project's
sources). vyarc runs with --threads 1 and with one thread per core. For
create, extract and list (test for vyarc) it measures wall time and CPU time
(user + system of the child) and keeps the best of --runs runs; it also
reports archive sizes and checks the speed-up targets of the worker threads.
Prints Markdown tables for docs/performance.md.

    bench/vyarc_vs_zip.py [--vyarc build/tools/vyarc/vyarc] [--runs 3] [--files 2000] [--real DIR]
"""
import argparse
import os
import random
import resource
import shutil
import subprocess
import tempfile
import time

WORDS = [w.encode() for w in (
    "the tree grows a branch with bark and leaf oak birch beech spruce root ring segment mesh "
    "texture light shadow wind").split()]


def make_tree(root, files, seed=2024):
    """Text-like files of many sizes in nested folders, every tenth file
    random bytes (incompressible), and four 8 MiB files. Fixed seed."""
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < (1 << 20):
        out += rng.choice(WORDS) + (b"\n" if rng.random() < 0.1 else b" ")
    pool = bytes(out)
    for i in range(files):
        folder = os.path.join(root, f"d{i % 37:02}", f"s{i % 11}")
        os.makedirs(folder, exist_ok=True)
        size = min(int(rng.expovariate(1 / 12000)) + 1, len(pool) // 2)
        if i % 10 == 0:
            data = rng.randbytes(size)
        else:
            start = rng.randrange(0, len(pool) - size)
            data = pool[start:start + size]
        with open(os.path.join(folder, f"file{i:05}.txt"), "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(root, "large"), exist_ok=True)
    for i in range(4):
        pieces = []
        for _ in range(16):
            start = rng.randrange(0, len(pool) // 2)
            pieces.append(pool[start:start + (1 << 19)])
        with open(os.path.join(root, "large", f"big{i}.dat"), "wb") as f:
            f.write(b"".join(pieces))


def make_tiny_tree(root, files=10_000):
    """Many tiny text files (about 60 bytes) in 100 folders: the case where
    per-file costs dominate."""
    for i in range(files):
        folder = os.path.join(root, f"d{i // 100:03}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"f{i % 100:03}.txt"), "wb") as f:
            f.write(f"file {i // 100} {i % 100} ".encode() * 5)


def tree_size(root):
    total, count = 0, 0
    for folder, _, names in os.walk(root):
        for name in names:
            total += os.lstat(os.path.join(folder, name)).st_size
            count += 1
    return total, count


def timed(command, prepare, runs):
    """Best wall time and best CPU time (seconds) over `runs` runs."""
    best_wall = best_cpu = None
    for _ in range(runs):
        prepare()
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best_wall = wall if best_wall is None else min(best_wall, wall)
        best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
    return best_wall, best_cpu


def remove(*paths):
    def prepare():
        for path in paths:
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.exists(path):
                os.remove(path)
    return prepare


def fresh_dir(path):
    def prepare():
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    return prepare


def report(root, vyarc, n):
    total, count = tree_size(root)
    rows = []

    def measure(label, create, archive, extract, listing):
        c = timed(create, remove(archive), n)
        x = timed(extract, fresh_dir("x"), n) if extract else None
        l = timed(listing, lambda: None, n) if listing else None
        rows.append((label, c, x, l, os.path.getsize(archive)))

    cores = str(os.cpu_count() or 1)
    for threads in ("1", cores):
        measure(f"vyarc create / extract / test, --threads {threads}",
                [vyarc, "create", "--quiet", "--threads", threads, "t.vya", root], "t.vya",
                [vyarc, "extract", "--quiet", "--threads", threads, "t.vya", "-C", "x"],
                [vyarc, "test", "--quiet", "--threads", threads, "t.vya"])
    measure("vyarc create --huffman / extract", [vyarc, "create", "--quiet", "--huffman", "th.vya", root],
            "th.vya", [vyarc, "extract", "--quiet", "th.vya", "-C", "x"], None)
    measure("zip -r -q / unzip -q / unzip -l", ["zip", "-r", "-q", "t.zip", root], "t.zip",
            ["unzip", "-q", "t.zip", "-d", "x"], ["unzip", "-l", "t.zip"])
    measure("tar -czf / tar -xzf / tar -tzf", ["tar", "-czf", "t.tgz", root], "t.tgz",
            ["tar", "-xzf", "t.tgz", "-C", "x"], ["tar", "-tzf", "t.tgz"])
    if shutil.which("zstd"):
        measure("tar -I zstd (level 3) -cf / -xf / -tf", ["tar", "-I", "zstd", "-cf", "t.tzst", root], "t.tzst",
                ["tar", "-I", "zstd", "-xf", "t.tzst", "-C", "x"], ["tar", "-I", "zstd", "-tf", "t.tzst"])
        measure("tar -I 'zstd -T0' -cf / -xf", ["tar", "-I", "zstd -T0", "-cf", "t.tzst", root], "t.tzst",
                ["tar", "-I", "zstd -T0", "-xf", "t.tzst", "-C", "x"], None)

    def cell(t):
        return "-" if t is None else f"{t[0]:.3f} ({t[1]:.3f})"

    print(f"Tree '{root}': {count} files, {total / 1048576:.1f} MiB; best of {n} runs; {os.cpu_count()} cores.")
    print("Times in seconds: wall (CPU user + system).")
    print()
    print("| tool | create | extract | list | archive (MiB) | size ratio |")
    print("|---|---|---|---|---|---|")
    for label, c, x, l, size in rows:
        print(f"| {label} | {cell(c)} | {cell(x)} | {cell(l)} | {size / 1048576:.2f} | {size / total:.3f} |")
    print()
    one, many = rows[0], rows[1]
    speedups = {"create": one[1][0] / many[1][0], "extract": one[2][0] / many[2][0], "test": one[3][0] / many[3][0]}
    targets = {"create": 1.6, "extract": 1.3, "test": 1.3}
    print("Worker threads: " + ", ".join(
        f"{what} {value:.2f}x (target {targets[what]}x{'' if value >= targets[what] else ', MISSED'})"
        for what, value in speedups.items()))
    others = [row for row in rows if row[0].startswith(("zip", "tar -czf"))]
    for row in others:
        for what, column in (("create", 1), ("extract", 2)):
            if many[column][0] > row[column][0]:
                print(f"vyarc {what} is slower than {row[0].split(' /')[0]}: {many[column][0]:.3f} s against "
                      f"{row[column][0]:.3f} s")
    print()


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--vyarc", default=os.path.join(here, "..", "build", "tools", "vyarc", "vyarc"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--real", default=None, help="a real directory tree to pack as well")
    parser.add_argument("--work-dir", default=None,
                        help="where the trees and archives go (a tmpfs such as /dev/shm keeps disk noise out)")
    args = parser.parse_args()
    vyarc = os.path.abspath(args.vyarc)
    for tool in ("zip", "unzip", "tar", "gzip"):
        if shutil.which(tool) is None:
            raise SystemExit(f"missing: {tool}")

    work = tempfile.mkdtemp(prefix="vyarc-bench-", dir=args.work_dir)
    try:
        os.chdir(work)
        make_tree("tree", args.files)
        make_tiny_tree("tiny")
        real = args.real or ("/usr/share/doc" if os.path.isdir("/usr/share/doc") else os.path.join(here, ".."))
        for root in ("tree", "tiny", os.path.abspath(real)):
            report(root, vyarc, args.runs)
    finally:
        os.chdir("/")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
