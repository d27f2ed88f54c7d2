#!/usr/bin/env python3
"""Unix files as an archiver should keep them (permission bits, symbolic
links, empty directories, special files), passwords that always protect,
and a progress display a person can read."""
import fcntl
import os
import re
import select
import stat
import struct
import subprocess
import termios
import time

import test_vyarc
from test_vyarc import VyarcCase, read, run, unix_only, write


def lstat_mode(path):
    return os.lstat(path).st_mode


class UnixTreeTest(VyarcCase):
    """A tree with executables, a set-user-id file, links of every kind, an
    empty directory and a FIFO, through create and extract."""

    # name -> (content, permission bits)
    FILES = {
        "bin/run.sh": (b"#!/bin/sh\necho oak\n", 0o755),
        "bin/private-tool": (b"#!/bin/sh\necho birch\n", 0o700),
        "bin/setuid-tool": (b"\x7fELF pretend", 0o4755),
        "docs/readme.txt": (b"the bark of the old oak\n", 0o640),
        "docs/deep/notes.txt": (b"leaves\n", 0o400),
    }
    # name -> link target; the last three leave the extraction directory
    LINKS = {
        "bin/readme": "../docs/readme.txt",
        "docs-link": "docs",
        "dangling": "no/such/file",
        "docs/deep/up": "..",
        "absolute": "/etc/hostname",
        "climbing": "../../outside.txt",
        "through-link": "docs/deep/up/../../outside.txt",
    }
    OUTSIDE = {"absolute", "climbing", "through-link"}
    DIRECTORIES = {"docs/deep": 0o750, "hollow": 0o700, "docs": 0o755, "bin": 0o755}

    def setUp(self):
        super().setUp()
        self.saved_umask = os.umask(0)
        self.src = self.path("src")
        for name, (data, mode) in self.FILES.items():
            write(os.path.join(self.src, name), data)
            os.chmod(os.path.join(self.src, name), mode)
        os.makedirs(os.path.join(self.src, "hollow"))
        for name, target in self.LINKS.items():
            os.symlink(target, os.path.join(self.src, name))
        for name, mode in self.DIRECTORIES.items():
            os.chmod(os.path.join(self.src, name), mode)
        os.mkfifo(os.path.join(self.src, "pipe"))
        self.archive = self.path("tree.vya")

    def tearDown(self):
        os.umask(self.saved_umask)
        for root, dirs, _ in os.walk(self.dir):
            for d in dirs:
                if not os.path.islink(os.path.join(root, d)):
                    os.chmod(os.path.join(root, d), 0o755)
        super().tearDown()

    def create(self, *extra, expect=0):
        result = run("create", *extra, self.archive, "src", cwd=self.dir)
        self.assertEqual(result.returncode, expect, result.stderr)
        # the FIFO is passed over with a message, whatever the exit status
        self.assertIn(b"src/pipe: FIFO", result.stderr)
        return result

    def assert_same_tree(self, out, expected_modes):
        """diff -r --no-dereference and every path's type and mode."""
        diff = subprocess.run(["diff", "-r", "--no-dereference", "-x", "pipe", self.src, out],
                              capture_output=True)
        self.assertEqual(diff.returncode, 0, diff.stdout + diff.stderr)
        for name, mode in expected_modes.items():
            got = lstat_mode(os.path.join(out, name))
            self.assertEqual(oct(got), oct(mode), name)

    def source_modes(self):
        modes = {}
        for root, dirs, files in os.walk(self.src):
            for name in dirs + files:
                path = os.path.join(root, name)
                if stat.S_ISFIFO(lstat_mode(path)):
                    continue
                modes[os.path.relpath(path, self.src)] = lstat_mode(path)
        return modes

    @unix_only("file types and permission bits have no source on Windows")
    def test_round_trip_keeps_modes_links_and_empty_directories(self):
        self.create()
        long_listing = self.long_listing(self.archive)
        self.assertRegex(long_listing, r"-rwxr-xr-x\s+src/bin/run\.sh")
        self.assertRegex(long_listing, r"lrwxrwxrwx\s+src/dangling")
        self.assertRegex(long_listing, r"drwx------\s+src/hollow/")
        self.assertNotIn("pipe", long_listing)

        out = self.path("out")
        run("extract", self.archive, "-C", out, "--allow-outside-links", "--preserve-setid", check=0)
        self.assert_same_tree(os.path.join(out, "src"), self.source_modes())
        for name, target in self.LINKS.items():
            self.assertEqual(os.readlink(os.path.join(out, "src", name)), target)
        self.assertEqual(os.listdir(os.path.join(out, "src", "hollow")), [])

        # without --preserve-setid the set-user-id bit is dropped; the umask applies
        os.umask(0o027)
        out2 = self.path("out2")
        run("extract", self.archive, "-C", out2, "--allow-outside-links", check=0)
        expected = {"bin/setuid-tool": stat.S_IFREG | 0o750, "bin/run.sh": stat.S_IFREG | 0o750,
                    "docs/readme.txt": stat.S_IFREG | 0o640, "docs/deep": stat.S_IFDIR | 0o750,
                    "hollow": stat.S_IFDIR | 0o700, "bin/readme": stat.S_IFLNK | 0o777}
        for name, mode in expected.items():
            self.assertEqual(oct(lstat_mode(os.path.join(out2, "src", name))), oct(mode), name)

    @unix_only("symbolic links are a Unix facility")
    def test_links_leaving_the_target_are_refused_without_the_option(self):
        self.create()
        out = self.path("out")
        result = run("extract", self.archive, "-C", out)
        self.assertEqual(result.returncode, 1)
        for name in self.LINKS:
            path = os.path.join(out, "src", name)
            if name in self.OUTSIDE:
                self.assertFalse(os.path.lexists(path), name)
                self.assertIn(f"src/{name}: link to '{self.LINKS[name]}' leads outside".encode(), result.stderr)
            else:
                self.assertEqual(os.readlink(path), self.LINKS[name])
        self.assertIn(b"--allow-outside-links", result.stderr)
        # everything else came out whole
        self.assertEqual(read(os.path.join(out, "src", "bin", "run.sh")), self.FILES["bin/run.sh"][0])

    @unix_only("symbolic links are a Unix facility")
    def test_dereference_stores_what_links_lead_to(self):
        # the links that lead nowhere (here) are skipped with a message: exit 1
        os.remove(os.path.join(self.src, "through-link"))
        result = self.create("--dereference", expect=1)
        self.assertIn(b"src/dangling: dangling link", result.stderr)
        self.assertIn(b"src/climbing: dangling link", result.stderr)
        self.assertIn(b"src/docs/deep/up: link back into a directory above it", result.stderr)
        out = self.path("out")
        run("extract", self.archive, "-C", out, check=0)
        tree = os.path.join(out, "src")
        for root, dirs, files in os.walk(tree):
            for name in dirs + files:
                self.assertFalse(os.path.islink(os.path.join(root, name)), os.path.join(root, name))
        self.assertEqual(read(os.path.join(tree, "bin", "readme")), self.FILES["docs/readme.txt"][0])
        self.assertEqual(oct(lstat_mode(os.path.join(tree, "bin", "readme"))), oct(stat.S_IFREG | 0o640))
        self.assertEqual(read(os.path.join(tree, "docs-link", "deep", "notes.txt")), b"leaves\n")
        self.assertEqual(oct(lstat_mode(os.path.join(tree, "docs-link", "deep"))), oct(stat.S_IFDIR | 0o750))
        with open("/etc/hostname", "rb") as f:
            self.assertEqual(read(os.path.join(tree, "absolute")), f.read())

    @unix_only("symbolic links are a Unix facility")
    def test_add_keeps_links_and_a_link_named_on_the_command_line(self):
        write(self.path("a.txt"), b"a")
        run("add", self.archive, "a.txt", cwd=self.dir, check=0)
        run("add", self.archive, "src/docs-link", "src/bin/readme", cwd=self.dir, check=0)
        out = self.path("out")
        run("extract", self.archive, "-C", out, check=0)
        self.assertEqual(os.readlink(os.path.join(out, "src", "docs-link")), "docs")
        self.assertEqual(os.readlink(os.path.join(out, "src", "bin", "readme")), "../docs/readme.txt")


class PasswordRuleTest(VyarcCase):
    """A password given to a command that writes encrypts what it writes."""

    SECRET = b"the secret of the old oak " * 40

    def setUp(self):
        super().setUp()
        write(self.path("src", "deep", "er", "secret.txt"), self.SECRET)
        write(self.path("src", "other.txt"), self.SECRET)
        os.makedirs(self.path("src", "hollow"))
        write(self.path("key"), b"forest password\n")
        self.archive = self.path("a.vya")

    def test_a_password_alone_encrypts(self):
        key = ["--password-file", self.path("key")]
        env = {"VYARC_PASSWORD": "forest password"}
        cases = [("create, password file", ["create", *key, "a.vya", "src"], {}),
                 ("create, environment", ["create", "a.vya", "src"], env),
                 ("create, --encrypt too", ["create", "--encrypt", *key, "a.vya", "src"], {}),
                 ("add, password file", ["add", *key, "a.vya", "src"], {}),
                 ("add, environment", ["add", "a.vya", "src"], env)]
        for label, args, extra in cases:
            with self.subTest(label):
                if os.path.exists(self.archive):
                    os.remove(self.archive)
                run(*args, cwd=self.dir, env_extra=extra, check=0)
                self.assertNotIn(b"secret of the old oak", read(self.archive))
                listing = self.long_listing(self.archive)
                self.assertEqual(listing.count("+encrypted"), 2, listing)
                out = run("cat", self.archive, "src/other.txt", env_extra=env, check=0).stdout
                self.assertEqual(out, self.SECRET)

        # pack, and reformat of a plain object
        write(self.path("plain.txt"), self.SECRET)
        run("pack", *key, self.path("plain.txt"), self.path("p.vff"), check=0)
        self.assertEqual(run("unpack", self.path("p.vff"), self.path("back"), stdin=b"").returncode, 1)
        run("unpack", *key, self.path("p.vff"), self.path("back"), check=0)
        self.assertEqual(read(self.path("back")), self.SECRET)
        os.remove(self.archive)
        run("create", "a.vya", "src", cwd=self.dir, check=0)
        run("reformat", *key, self.archive, "src/other.txt", "--huffman", check=0)
        self.assertIn("huffman+encrypted", self.long_listing(self.archive))
        run("reformat", *key, self.archive, "src/other.txt", "--lzj", "--decrypt", check=0)
        self.assertEqual(run("cat", self.archive, "src/other.txt", stdin=b"", check=0).stdout, self.SECRET)

    def test_test_without_a_password_names_what_needs_one(self):
        run("create", "--password-file", self.path("key"), "a.vya", "src", cwd=self.dir, check=0)
        write(self.path("plain.txt"), b"plain")
        run("add", self.archive, self.path("plain.txt"), "--as", "plain.txt", check=0)
        result = run("test", self.archive, stdin=b"")
        self.assertEqual(result.returncode, 1)
        text = (result.stdout + result.stderr).decode()
        self.assertIn("2 of 3 objects", text)
        self.assertIn("password is needed", text)
        self.assertNotIn("damaged", text)
        run("test", self.archive, "--password-file", self.path("key"), check=0)

    def test_wrong_password_leaves_no_empty_directories(self):
        run("create", "--password-file", self.path("key"), "a.vya", "src", cwd=self.dir, check=0)
        out = self.path("out")
        result = run("extract", self.archive, "-C", out, env_extra={"VYARC_PASSWORD": "wrong"})
        self.assertEqual(result.returncode, 1)
        made = sorted(os.path.relpath(os.path.join(root, d), out) for root, dirs, _ in os.walk(out) for d in dirs)
        # only the archive's real empty directory (and what holds it)
        self.assertEqual(made, ["src", "src/hollow"])


class ProgressTest(VyarcCase):
    def run_on_terminal(self, args, columns=100):
        """Runs vyarc with standard error on a pseudo-terminal of the given
        width; returns (status, everything the terminal showed)."""
        import pty
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, columns, 0, 0))
        env = dict(os.environ)
        env.pop("VYARC_PASSWORD", None)
        process = subprocess.Popen([test_vyarc.VYARC, *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=slave, env=env, cwd=self.dir)
        os.close(slave)
        shown = b""
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            elif process.poll() is not None:
                break
        if process.poll() is None:
            process.kill()
        process.wait(timeout=10)
        os.close(master)
        return process.returncode, shown.decode(errors="replace")

    @unix_only("the terminal is a Unix pseudo-terminal, not a Windows console")
    def test_objects_counted_alike_and_bar_keeps_its_width(self):
        files = 1500
        for i in range(files):
            write(self.path("src", f"d{i % 40:02d}", f"f{i}.txt"), b"x" * (i % 700))
        for command, args in (("storing", ["create", "a.vya", "src"]),
                              ("extracting", ["extract", "a.vya", "-C", "out"])):
            status, shown = self.run_on_terminal(args)
            self.assertEqual(status, 0, shown)
            lines = [l for l in re.split(r"[\r\n]", shown) if l.startswith(command + " [")]
            self.assertGreaterEqual(len(lines), 2, shown)
            self.assertIn(f"{files}/{files} objects", lines[-1])
            self.assertNotIn(f"/{files + 41} objects", shown)  # directories are not objects
            widths = {len(re.match(r"\S+ (\[[#.]*\])", l).group(1)) for l in lines}
            self.assertEqual(len(widths), 1, lines)


if __name__ == "__main__":
    test_vyarc.main()
