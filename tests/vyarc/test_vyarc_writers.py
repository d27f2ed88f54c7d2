#!/usr/bin/env python3
"""Several vyarc processes on one archive at the same time, and the files
around an archive: nothing a writer reported written may be lost, no reader
may see a damaged archive, and nothing planted beside the archive may be
followed or overwritten."""
import fcntl
import os
import random
import stat
import subprocess
import threading
import time

import test_vyarc
from test_vyarc import VyarcCase, read, run, text_bytes, unix_only, write


def start(*args, cwd=None):
    env = dict(os.environ)
    env.pop("VYARC_PASSWORD", None)
    return subprocess.Popen([test_vyarc.VYARC, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, cwd=cwd)


class ConcurrentWritersTest(VyarcCase):
    def make_set(self, name, count, seed):
        files = {}
        for i in range(count):
            data = text_bytes(random.Random(seed * 1000 + i).randint(100, 30000), seed * 1000 + i)
            files[f"{name}/f{i:02d}.txt"] = data
        self.make_tree(self.path("in"), files)
        return files

    def extracted(self, archive):
        out = self.path("out")
        subprocess.run(["rm", "-rf", out], check=True)
        run("extract", archive, "-C", out, check=0)
        found = {}
        for root, _, names in os.walk(out):
            for name in names:
                full = os.path.join(root, name)
                found[os.path.relpath(full, out)] = read(full)
        return found

    def test_two_adds_at_once_both_survive(self):
        left = self.make_set("left", 12, 1)
        right = self.make_set("right", 12, 2)
        archive = self.path("both.vya")
        for round_number in range(20):
            with self.subTest(round=round_number):
                if os.path.exists(archive):
                    os.remove(archive)
                # every other round starts from an existing archive
                if round_number % 2:
                    run("add", archive, self.path("in", "left", "f00.txt"), "--as", "seed.txt", check=0)
                first = start("add", "-q", archive, "left", cwd=self.path("in"))
                second = start("add", "-q", archive, "right", cwd=self.path("in"))
                for process in (first, second):
                    _, err = process.communicate(timeout=300)
                    self.assertEqual(process.returncode, 0, err)
                self.assertEqual(run("test", archive).returncode, 0)
                found = self.extracted(archive)
                for name, data in {**left, **right}.items():
                    self.assertEqual(found.get(name), data, name)

    @unix_only("the lock is held here with flock, which Windows programs do not see")
    def test_a_writer_waits_for_the_lock_and_says_so(self):
        write(self.path("a.txt"), b"first object " * 50)
        write(self.path("b.txt"), b"second object " * 50)
        archive = self.path("held.vya")
        run("create", archive, "a.txt", cwd=self.dir, check=0)
        holder = open(archive, "rb")
        fcntl.flock(holder, fcntl.LOCK_EX)
        releaser = threading.Timer(3.5, holder.close)
        releaser.start()
        began = time.monotonic()
        result = run("add", archive, self.path("b.txt"), "--as", "b.txt")
        releaser.join()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreaterEqual(time.monotonic() - began, 3.0)
        self.assertIn(b"waiting for another program", result.stderr)
        self.assertEqual(sorted(self.listing(archive)), ["a.txt", "b.txt"])

    def test_soak_writers_and_a_reader(self):
        """Three writers add and delete their own objects while a reader
        tests and extracts, for about 30 seconds."""
        archive = self.path("soak.vya")
        deadline = time.monotonic() + float(os.environ.get("VYARC_SOAK_SECONDS", "30"))
        written = [dict() for _ in range(3)]
        failures = []

        def writer(number):
            rng = random.Random(number)
            folder = self.path(f"w{number}")
            os.makedirs(folder)
            for step in range(400):  # bounded, whatever the machine's speed
                if time.monotonic() > deadline:
                    return
                mine = written[number]
                if mine and rng.random() < 0.25:
                    name = rng.choice(sorted(mine))
                    result = run("delete", archive, name)
                    if result.returncode != 0:
                        failures.append(f"delete {name}: {result.stderr!r}")
                        return
                    del mine[name]
                    continue
                name = f"w{number}/o{step:03d}.txt"
                data = text_bytes(rng.randint(50, 20000), number * 10000 + step)
                with open(os.path.join(folder, f"o{step:03d}.txt"), "wb") as f:
                    f.write(data)
                result = run("add", "-q", archive, os.path.join(folder, f"o{step:03d}.txt"), "--as", name)
                if result.returncode != 0:
                    failures.append(f"add {name}: {result.stderr!r}")
                    return
                mine[name] = data

        def reader():
            out = self.path("read")
            while time.monotonic() < deadline:
                if not os.path.exists(archive):
                    time.sleep(0.05)
                    continue
                result = run("test", archive)
                if test_vyarc.WINDOWS and b"no such archive" in result.stderr:
                    # Windows replaces a file others hold open by moving the old
                    # one aside first: for a moment the name is missing
                    continue
                if result.returncode != 0:
                    failures.append(f"test: {result.stdout!r} {result.stderr!r}")
                    return
                subprocess.run(["rm", "-rf", out], check=True)
                result = run("extract", archive, "-C", out)
                if test_vyarc.WINDOWS and b"no such archive" in result.stderr:
                    continue
                if result.returncode != 0:
                    failures.append(f"extract: {result.stderr!r}")
                    return

        threads = [threading.Thread(target=writer, args=(n,)) for n in range(3)]
        threads.append(threading.Thread(target=reader))
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertEqual(run("test", archive).returncode, 0)
        found = self.extracted(archive)
        expected = {name: data for mine in written for name, data in mine.items()}
        self.assertGreater(len(expected), 10)
        self.assertEqual(sorted(found), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(found[name], data, name)


class ArchiveSurroundingsTest(VyarcCase):
    @unix_only("planted names are symbolic links, a Unix facility here")
    def test_names_planted_beside_the_archive_are_left_alone(self):
        write(self.path("a.txt"), b"alpha " * 100)
        write(self.path("b.txt"), b"beta " * 100)
        for planted, as_link in (("x.vya.tmp", True), ("x.vya.tmp.ba", True), ("x.vya.tmp", False)):
            with self.subTest(planted=planted, link=as_link):
                for name in ("x.vya", planted, "victim"):
                    if os.path.lexists(self.path(name)):
                        os.remove(self.path(name))
                write(self.path("victim"), b"somebody else's data")
                if as_link:
                    os.symlink(self.path("victim"), self.path(planted))
                else:
                    write(self.path(planted), b"somebody else's data")
                run("create", "x.vya", "a.txt", cwd=self.dir, check=0)
                run("add", self.path("x.vya"), self.path("b.txt"), "--as", "b.txt", check=0)
                run("rename", self.path("x.vya"), "b.txt", "c.txt", check=0)
                self.assertEqual(read(self.path("victim")), b"somebody else's data")
                self.assertEqual(os.path.islink(self.path(planted)), as_link)
                self.assertEqual(sorted(self.listing(self.path("x.vya"))), ["a.txt", "c.txt"])

    @unix_only("permission bits and symbolic links are Unix facilities")
    def test_rewrites_keep_access_rights_and_links(self):
        write(self.path("a.txt"), b"alpha " * 100)
        os.makedirs(self.path("real"))
        target = self.path("real", "t.vya")
        run("create", target, "a.txt", cwd=self.dir, check=0)
        os.chmod(target, 0o600)
        os.symlink(target, self.path("link.vya"))
        for step, args in enumerate((("add", "link.vya", "a.txt", "--as", "b.txt"),
                                     ("rename", "link.vya", "b.txt", "c.txt"),
                                     ("reformat", "--lzj", "link.vya", "c.txt"),
                                     ("delete", "link.vya", "c.txt"))):
            with self.subTest(command=args[0]):
                run(*args, cwd=self.dir, check=0)
                self.assertTrue(os.path.islink(self.path("link.vya")))
                self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
        self.assertEqual(self.listing(target), ["a.txt"])
        self.assertEqual([n for n in os.listdir(self.path("real")) if n != "t.vya"], [])
        # replacing the whole archive keeps the link and the rights as well
        write(self.path("z.txt"), b"zeta " * 100)
        run("create", "--force", "link.vya", "z.txt", cwd=self.dir, check=0)
        self.assertTrue(os.path.islink(self.path("link.vya")))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
        self.assertEqual(self.listing(target), ["z.txt"])


if __name__ == "__main__":
    test_vyarc.main()
