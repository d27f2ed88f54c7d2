#!/usr/bin/env python3
"""vyarc on several threads: the archive's bytes, the extracted files and the
reports must be those of a run on one thread."""
import filecmp
import os
import random

import test_vyarc
from test_vyarc import VyarcCase, craft_archive, read, run, text_bytes, write


def tree_state(root):
    """Every path below root: content, permission bits and (for files) the
    modification time."""
    state = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            data = read(path) if name in files else None
            state[os.path.relpath(path, root)] = (data, info.st_mode, info.st_mtime if data is not None else None)
    return state


class ThreadsTest(VyarcCase):
    def make_inputs(self):
        files = {}
        for i in range(60):
            rng = random.Random(i)
            size = rng.choice([0, 1, 700, 20000, 150000])
            data = text_bytes(size, i) if i % 4 else bytes(rng.getrandbits(8) for _ in range(size))
            files[f"d{i % 5}/f{i:02d}.bin"] = data
        self.make_tree(self.path("in"), files)
        write(self.path("pw"), b"tree house\n")
        return files

    def test_archives_do_not_depend_on_the_thread_count(self):
        self.make_inputs()
        cases = [("lzj", ("--lzj",)), ("huffman", ("--huffman",)), ("plain", ("--plain",)),
                 ("lzj encrypted", ("--lzj", "--password-file", self.path("pw")))]
        for what, options in cases:
            with self.subTest(what=what):
                made = {}
                for threads in ("1", "4"):
                    name = self.path(f"{what.replace(' ', '_')}-{threads}.vya")
                    run("create", "-q", "--threads", threads, *options, name, "in", cwd=self.dir, check=0)
                    made[threads] = read(name)
                self.assertEqual(made["1"], made["4"])
        # reformat recodes every object; the result must not depend on threads either
        reformatted = {}
        for threads in ("1", "4"):
            name = self.path(f"lzj_encrypted-{threads}.vya")
            run("reformat", "-q", "--threads", threads, "--huffman", "--password-file", self.path("pw"), name, "in",
                check=0)
            reformatted[threads] = read(name)
        self.assertEqual(reformatted["1"], reformatted["4"])

    def test_extract_and_test_report_as_one_thread_does(self):
        files = self.make_inputs()
        archive = self.path("a.vya")
        run("create", "-q", archive, "in", cwd=self.dir, check=0)
        # damage stored bytes in the data area (behind the table and names):
        # the objects there are reported, the rest extracted
        raw = bytearray(read(archive))
        for share in (0.55, 0.8, 0.95):
            raw[int(len(raw) * share)] ^= 0xFF
        with open(archive, "wb") as f:
            f.write(raw)
        results = {}
        for threads in ("1", "4"):
            out = self.path(f"out{threads}")
            extract = run("extract", "-q", "--threads", threads, archive, "-C", out)
            test = run("test", "--threads", threads, archive)
            results[threads] = (extract.returncode, extract.stderr, test.returncode, test.stdout, test.stderr)
        self.assertEqual(results["1"], results["4"])
        self.assertEqual(results["1"][0], 1, "the damage must have been seen")
        self.assertIn(b"damaged", results["1"][1])
        comparison = filecmp.dircmp(self.path("out1"), self.path("out4"))
        self.assertEqual(comparison.diff_files, [])
        for name, data in files.items():
            path = self.path("out4", "in", name)
            if os.path.exists(path):
                self.assertEqual(read(path), data, name)

    def test_many_small_files_extract_as_on_one_thread(self):
        # enough tiny files that the writer of extracted files falls behind
        # and batches are written side by side
        files = {f"d{i % 40:02d}/s{i % 3}/f{i:04d}.txt": f"file {i} ".encode() * (i % 7) for i in range(3000)}
        self.make_tree(self.path("in"), files)
        for i, name in enumerate(sorted(files)):
            os.chmod(self.path("in", name), (0o600, 0o644, 0o755, 0o640)[i % 4])
            os.utime(self.path("in", name), (1_500_000_000 + i * 61, 1_500_000_000 + i * 61))
        archive = self.path("many.vya")
        run("create", "-q", archive, "in", cwd=self.dir, check=0)
        states = {}
        for threads in ("1", "2", "4"):
            out = self.path(f"out{threads}")
            run("extract", "-q", "--threads", threads, archive, "-C", out, check=0)
            states[threads] = tree_state(out)
        self.assertEqual(len([p for p, v in states["1"].items() if v[0] is not None]), len(files))
        self.assertEqual(states["1"], states["2"])
        self.assertEqual(states["1"], states["4"])

    def test_names_that_clash_give_the_same_outcome_on_any_thread_count(self):
        # a crafted archive: a file and a directory of one name far apart in
        # the listing ("z", then "z!..." before "z/"), and one name twice,
        # behind many small files
        filler = [(f"m{i:04d}", f"filler {i}".encode()) for i in range(1500)]
        between = [(f"z!{i:03d}", f"between {i}".encode()) for i in range(300)]
        top = sorted([("y", b"first y"), ("y", b"second y"), ("z", [("x", b"below z")]), ("z", b"file z")]
                     + filler + between, key=lambda item: item[0], reverse=True)
        archive = self.path("clash.vya")
        craft_archive(archive, top)
        results = {}
        for run_number, threads in enumerate(("1", "2", "2", "4")):
            out = self.path(f"out{run_number}")
            for force in ((), ("--force",)):
                result = run("extract", "-q", "--threads", threads, *force, archive, "-C", out)
                results.setdefault(threads + "".join(force), set()).add(
                    (result.returncode, result.stderr.replace(out.encode(), b"OUT"),
                     tuple(sorted(tree_state(out).items()))))
        outcomes = set().union(*results.values())
        self.assertEqual(len(outcomes), 2, "one outcome without --force and one with it")

    def test_thread_counts_outside_the_range_are_refused(self):
        for value in ("0", "-1", "many", "257"):
            with self.subTest(value=value):
                result = run("test", "--threads", value, "x.vya", cwd=self.dir)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"--threads", result.stderr)


if __name__ == "__main__":
    test_vyarc.main()
