#!/usr/bin/env python3
"""vyarc on several threads: the archive's bytes, the extracted files and the
reports must be those of a run on one thread."""
import filecmp
import os
import random

import test_vyarc
from test_vyarc import VyarcCase, read, run, text_bytes, write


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

    def test_thread_counts_outside_the_range_are_refused(self):
        for value in ("0", "-1", "many", "257"):
            with self.subTest(value=value):
                result = run("test", "--threads", value, "x.vya", cwd=self.dir)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"--threads", result.stderr)


if __name__ == "__main__":
    test_vyarc.main()
