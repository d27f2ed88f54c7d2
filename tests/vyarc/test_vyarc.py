#!/usr/bin/env python3
"""Drives the vyarc command as a user would: real files, real directories,
exit statuses and output text."""
import argparse
import functools
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

VYARC = None
# Set by --windows: the vyarc under test is a Windows build (run through a
# wrapper under Wine). Its standard output and error are in text mode there,
# so text lines end with CR LF; cases that need Unix-only facilities are
# skipped, each with its reason.
WINDOWS = False

OLD_TIME = 1_600_000_000  # a fixed past modification time, whole seconds


def run(*args, stdin=None, env_extra=None, cwd=None, check=None):
    """Runs vyarc; returns the CompletedProcess with bytes output."""
    env = dict(os.environ)
    env.pop("VYARC_PASSWORD", None)
    if env_extra:
        env.update(env_extra)
    result = subprocess.run([VYARC, *args], input=stdin, capture_output=True, env=env, cwd=cwd,
                            timeout=600)
    if check is not None and result.returncode != check:
        raise AssertionError(
            f"vyarc {' '.join(args)} exited {result.returncode}, expected {check}\n"
            f"stderr: {result.stderr.decode(errors='replace')}")
    return result


def unix_only(reason):
    """Skips the decorated test when the vyarc under test is a Windows build."""

    def decorate(test):
        @functools.wraps(test)
        def checked(self, *args, **kwargs):
            if WINDOWS:
                self.skipTest("Windows build: " + reason)
            return test(self, *args, **kwargs)

        return checked

    return decorate


def text(output):
    """Decoded text output of vyarc, with the lines ending in LF on every system."""
    decoded = output.decode()
    return decoded.replace("\r\n", "\n") if WINDOWS else decoded


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (OLD_TIME, OLD_TIME))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def fnv64(data):
    """The library's 64-bit checksum, for hand-made archives."""
    h = 0x84222325CBF29CE4
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def text_bytes(size, seed):
    rng = random.Random(seed)
    words = [b"tree", b"bark", b"leaf", b"root", b"branch", b"oak", b"birch", b"spruce", b"\n"]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words) + b" "
    return bytes(out[:size])


class VyarcCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix=type(self).__name__ + "-", dir=os.getcwd())

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def make_tree(self, root, files):
        for name, data in files.items():
            write(os.path.join(root, name), data)

    def listing(self, archive):
        out = text(run("list", archive, check=0).stdout)
        return out.splitlines()

    def long_listing(self, archive):
        return text(run("list", "--long", archive, check=0).stdout)


class UsageTest(VyarcCase):
    def test_help_texts(self):
        overview = run("--help", check=0).stdout.decode()
        for command in ("create", "add", "list", "extract", "cat", "delete", "rename", "reformat",
                        "test", "pack", "unpack", "encode", "decode", "crypt", "hash"):
            self.assertIn(command, overview)
            page = run(command, "--help", check=0).stdout.decode()
            self.assertIn("Usage: vyarc " + command, page)
            self.assertIn("Example", page)
        self.assertIn("1 GiB", overview)

    def test_usage_errors_exit_2(self):
        cases = [
            ("frobnicate",),
            (),
            ("list",),
            ("list", "a.vya", "--huffman"),
            ("encode", "in", "out"),
            ("encode", "--huffman", "--lzj", "in", "out"),
            ("decode", "--lzj", "in", "out"),
            ("decode", "--lzj", "--size", "ten", "in", "out"),
            ("extract", "a.vya", "-C"),
            ("add", "a.vya", "x", "y", "--as", "z"),
            ("reformat", "a.vya", "x"),
            ("reformat", "a.vya", "x", "--lzj", "--encrypt", "--decrypt"),
            ("create", "a.vya", "x", "--password", "secret"),
        ]
        for args in cases:
            with self.subTest(args=args):
                result = run(*args, cwd=self.dir)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(b"vyarc:", result.stderr)
        self.assertEqual(os.listdir(self.dir), [], "usage errors must not create files")

    def test_missing_archive_is_not_created(self):
        for command in (("list", "missing.vya"), ("extract", "missing.vya"), ("test", "missing.vya"),
                        ("cat", "missing.vya", "x"), ("delete", "missing.vya", "x")):
            with self.subTest(command=command):
                result = run(*command, cwd=self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"missing.vya", result.stderr)
        self.assertEqual(os.listdir(self.dir), [])

    def test_work_files_in_the_way_are_never_replaced(self):
        write(self.path("f.txt"), b"content content content content")
        cases = [("a.vya.vyarc-new", ("create", "a.vya", "f.txt")),
                 ("out.vyarc-part", ("encode", "--lzj", "f.txt", "out")),
                 ("p.vff.vyarc-part", ("pack", "f.txt", "p.vff"))]
        for work_file, args in cases:
            with self.subTest(args=args):
                write(self.path(work_file), b"user data")
                result = run(*args, cwd=self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertIn(work_file.encode(), result.stderr)
                self.assertEqual(read(self.path(work_file)), b"user data")

    def test_log_book_only_on_request(self):
        write(self.path("f.txt"), b"hello hello hello hello")
        run("create", "a.vya", "f.txt", cwd=self.dir, check=0)
        self.assertFalse(os.path.exists(self.path("VyFile.txt")))
        run("list", "--log", "a.vya", cwd=self.dir, check=0)
        self.assertIn("Logbuch wird gestartet", read(self.path("VyFile.txt")).decode("latin-1"))


class CoderCommandsTest(VyarcCase):
    def test_hash_of_abc(self):
        write(self.path("abc"), b"abc")
        out = text(run("hash", self.path("abc"), check=0).stdout)
        self.assertEqual(out, "7bab84f7414251ac  " + self.path("abc") + "\n")
        out = text(run("hash", "-", stdin=b"", check=0).stdout)
        self.assertEqual(out, "84222325cbf29ce4  -\n")

    def test_hash_goes_on_after_a_missing_file(self):
        write(self.path("abc"), b"abc")
        result = run("hash", self.path("nope"), self.path("abc"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"7bab84f7414251ac", result.stdout)
        self.assertIn(b"nope", result.stderr)

    def test_encode_decode_round_trips(self):
        data = text_bytes(200_000, 1)
        write(self.path("in"), data)
        for coder in ("--huffman", "--lzj", "--arith"):
            with self.subTest(coder=coder):
                coded = self.path("coded" + coder)
                run("encode", coder, self.path("in"), coded, check=0)
                self.assertLess(os.path.getsize(coded), len(data))
                run("decode", coder, "--size", str(len(data)), coded, self.path("out" + coder), check=0)
                self.assertEqual(read(self.path("out" + coder)), data)
                # the same through standard input and output
                piped = run("encode", coder, "-", "-", stdin=data, check=0).stdout
                self.assertEqual(piped, read(coded))
                back = run("decode", coder, "--size", str(len(data)), "-", "-", stdin=piped, check=0).stdout
                self.assertEqual(back, data)

    def test_known_lzj_block(self):
        coded = run("encode", "--lzj", "-", "-", stdin=b"abc" * 14, check=0).stdout
        self.assertEqual(coded.hex(), "2a041044ef3118 4c60cdc2400cc54009".replace(" ", ""))

    def test_incompressible_input_exits_3_and_writes_nothing(self):
        data = random.Random(7).randbytes(4096)
        write(self.path("noise"), data)
        for coder in ("--huffman", "--lzj", "--arith"):
            with self.subTest(coder=coder):
                result = run("encode", coder, self.path("noise"), self.path("out"))
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertFalse(os.path.exists(self.path("out")))
        self.assertEqual(run("encode", "--lzj", "-", "-", stdin=b"").returncode, 3)

    def test_decode_rejects_damaged_block(self):
        data = text_bytes(10_000, 2)
        coded = bytearray(run("encode", "--huffman", "-", "-", stdin=data, check=0).stdout)
        coded[0] ^= 0xFF
        result = run("decode", "--huffman", "--size", str(len(data)), "-", self.path("out"), stdin=bytes(coded))
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(self.path("out")))

    def test_existing_output_needs_force(self):
        write(self.path("in"), text_bytes(5000, 3))
        write(self.path("out"), b"keep")
        self.assertEqual(run("encode", "--lzj", self.path("in"), self.path("out")).returncode, 1)
        self.assertEqual(read(self.path("out")), b"keep")
        run("encode", "--lzj", "--force", self.path("in"), self.path("out"), check=0)
        self.assertNotEqual(read(self.path("out")), b"keep")

    def test_crypt_round_trip_and_password_sources(self):
        data = text_bytes(3000, 4)
        write(self.path("plain"), data)
        write(self.path("key"), b"correct horse\nsecond line ignored\n")
        run("crypt", "--password-file", self.path("key"), self.path("plain"), self.path("secret"), check=0)
        self.assertNotEqual(read(self.path("secret")), data)
        run("crypt", self.path("secret"), self.path("back"), env_extra={"VYARC_PASSWORD": "correct horse"},
            check=0)
        self.assertEqual(read(self.path("back")), data)
        # no source and no terminal: a clear failure, no output
        result = run("crypt", self.path("plain"), self.path("x"), stdin=b"")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"password", result.stderr)
        self.assertFalse(os.path.exists(self.path("x")))
        # an empty password would leave the data unchanged: refused
        result = run("crypt", self.path("plain"), self.path("y"), env_extra={"VYARC_PASSWORD": ""})
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"empty", result.stderr)


class PackTest(VyarcCase):
    def test_round_trips(self):
        data = text_bytes(300_000, 5)
        write(self.path("in"), data)
        for coder in ("--lzj", "--huffman"):
            with self.subTest(coder=coder):
                packed = self.path("packed" + coder)
                run("pack", coder, self.path("in"), packed, check=0)
                head = read(packed)[:12]
                self.assertEqual(head[:6], b"VyFF1\0")
                self.assertEqual(struct.unpack_from("<H", head, 10)[0], 4 if coder == "--lzj" else 2)
                self.assertLess(os.path.getsize(packed), len(data) // 2)
                run("unpack", packed, self.path("out" + coder), check=0)
                self.assertEqual(read(self.path("out" + coder)), data)

    def test_incompressible_input_is_written_plain(self):
        data = random.Random(9).randbytes(50_000)
        write(self.path("noise"), data)
        run("pack", self.path("noise"), self.path("packed"), check=0)
        self.assertEqual(read(self.path("packed")), data)
        run("unpack", self.path("packed"), self.path("out"), check=0)
        self.assertEqual(read(self.path("out")), data)

    def test_encrypted_pack(self):
        data = text_bytes(20_000, 6)
        write(self.path("in"), data)
        env = {"VYARC_PASSWORD": "pack secret"}
        run("pack", "--encrypt", self.path("in"), self.path("packed"), env_extra=env, check=0)
        self.assertEqual(struct.unpack_from("<H", read(self.path("packed")), 10)[0], 4 | 1)
        run("unpack", self.path("packed"), self.path("out"), env_extra=env, check=0)
        self.assertEqual(read(self.path("out")), data)
        for extra in ({"VYARC_PASSWORD": "wrong"}, None):
            with self.subTest(env=extra):
                result = run("unpack", self.path("packed"), self.path("bad"), env_extra=extra, stdin=b"")
                self.assertEqual(result.returncode, 1)
                self.assertFalse(os.path.exists(self.path("bad")))

    def test_damaged_pack_is_reported(self):
        data = text_bytes(20_000, 8)
        write(self.path("in"), data)
        run("pack", "--huffman", self.path("in"), self.path("packed"), check=0)
        damaged = bytearray(read(self.path("packed")))
        damaged[len(damaged) // 2] ^= 0x55
        write(self.path("packed"), bytes(damaged))
        result = run("unpack", self.path("packed"), self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"packed", result.stderr)
        self.assertFalse(os.path.exists(self.path("out")))


ODD_TREE = {
    "docs/readme.txt": text_bytes(5000, 10),
    "docs/nested/deeper/notes.md": text_bytes(12000, 11),
    "docs/nested/empty.dat": b"",
    "with space/file name.txt": b"spaces in names\n" * 40,
    "unicodé/grüße ☃.txt": "grüße aus dem wald\n".encode() * 30,
    "top.bin": random.Random(12).randbytes(3000),
    "empty": b"",
}


class ArchiveRoundTripTest(VyarcCase):
    """create, list, extract, cat on a tree with odd names and a 20 MiB file.
    The archive is made once for the class; tests that change it use a copy."""

    @classmethod
    def setUpClass(cls):
        cls.class_dir = tempfile.mkdtemp(prefix="ArchiveRoundTrip-", dir=os.getcwd())
        files = dict(ODD_TREE)
        files["big/twenty.bin"] = text_bytes(20 * 1024 * 1024, 13)
        cls.files = files
        for name, data in files.items():
            write(os.path.join(cls.class_dir, "src", name), data)
        os.makedirs(os.path.join(cls.class_dir, "src", "emptydir"))
        cls.shared_archive = os.path.join(cls.class_dir, "tree.vya")
        run("create", cls.shared_archive, "src", cwd=cls.class_dir, check=0)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.class_dir, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.src = os.path.join(self.class_dir, "src")
        self.archive = self.shared_archive

    def test_list_names_every_object(self):
        names = self.listing(self.archive)
        for name in self.files:
            self.assertIn("src/" + name, names)
        self.assertIn("src/emptydir/", names)
        self.assertEqual(names, sorted(names))

    def test_long_list_and_total(self):
        text = self.long_listing(self.archive)
        line = next(l for l in text.splitlines() if l.endswith("src/big/twenty.bin"))
        fields = line.split()
        self.assertEqual(int(fields[0]), 20 * 1024 * 1024)
        self.assertLess(int(fields[1]), 20 * 1024 * 1024)
        self.assertEqual(fields[2], "lzj")
        self.assertIn("2020-09-13", line)  # the source file's time, local date
        self.assertIn(f"{len(self.files)} files", text.splitlines()[-1])
        top = next(l for l in text.splitlines() if l.endswith("src/top.bin"))
        self.assertEqual(top.split()[2], "plain")  # random bytes do not shrink

    def test_extract_restores_bytes_and_times(self):
        out = self.path("out")
        run("extract", self.archive, "-C", out, check=0)
        for name, data in self.files.items():
            target = os.path.join(out, "src", name)
            self.assertEqual(read(target), data, name)
            self.assertEqual(int(os.stat(target).st_mtime), OLD_TIME, name)
        self.assertTrue(os.path.isdir(os.path.join(out, "src", "emptydir")))

    def test_extract_selected_objects_and_refuse_overwrite(self):
        out = self.path("out")
        run("extract", self.archive, "src/docs", "src/top.bin", "-C", out, check=0)
        self.assertEqual(sorted(os.listdir(os.path.join(out, "src"))), ["docs", "top.bin"])
        write(os.path.join(out, "src", "top.bin"), b"mine")
        result = run("extract", self.archive, "src/top.bin", "-C", out)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(read(os.path.join(out, "src", "top.bin")), b"mine")
        run("extract", self.archive, "src/top.bin", "-C", out, "--force", check=0)
        self.assertEqual(read(os.path.join(out, "src", "top.bin")), self.files["top.bin"])
        result = run("extract", self.archive, "src/not-there", "-C", out)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"not-there", result.stderr)

    def test_cat(self):
        for name in ("unicodé/grüße ☃.txt", "docs/nested/empty.dat", "big/twenty.bin"):
            with self.subTest(name=name):
                out = run("cat", self.archive, "src/" + name, check=0).stdout
                self.assertEqual(out, self.files[name])
        self.assertEqual(run("cat", self.archive, "src/docs").returncode, 1)

    def test_create_refuses_existing_archive_without_force(self):
        archive = self.path("copy.vya")
        shutil.copyfile(self.archive, archive)
        before = read(archive)
        result = run("create", archive, "src/top.bin", cwd=self.class_dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"--force", result.stderr)
        self.assertEqual(read(archive), before)
        run("create", "--force", "--huffman", archive, "src/docs", cwd=self.class_dir, check=0)
        names = self.listing(archive)
        self.assertIn("src/docs/readme.txt", names)
        self.assertNotIn("src/top.bin", names)
        self.assertIn("huffman", self.long_listing(archive))

    def test_test_command_on_good_archive(self):
        result = run("test", self.archive, check=0)
        self.assertIn(b"OK", result.stdout)


class ArchiveEditTest(VyarcCase):
    """add, delete, rename and reformat change what list and extract see."""

    def setUp(self):
        super().setUp()
        self.make_tree(self.path("src"), ODD_TREE)
        self.archive = self.path("a.vya")
        run("create", self.archive, "src", cwd=self.dir, check=0)

    def cat(self, name):
        return run("cat", self.archive, name, check=0).stdout

    def test_add_over_existing_object(self):
        write(self.path("new.txt"), b"replacement " * 100)
        run("add", self.archive, "new.txt", "--as", "src/top.bin", cwd=self.dir, check=0)
        self.assertEqual(self.cat("src/top.bin"), b"replacement " * 100)
        write(self.path("extra/more.txt"), b"more more more more")
        run("add", self.archive, "extra", cwd=self.dir, check=0)
        self.assertEqual(self.cat("extra/more.txt"), b"more more more more")
        self.assertEqual(self.cat("src/docs/readme.txt"), ODD_TREE["docs/readme.txt"])
        run("test", self.archive, check=0)

    def test_add_creates_missing_archive(self):
        write(self.path("one.txt"), b"one one one one one")
        run("add", self.path("fresh.vya"), "one.txt", cwd=self.dir, check=0)
        self.assertEqual(self.listing(self.path("fresh.vya")), ["one.txt"])

    def test_delete_objects_and_directories(self):
        run("delete", self.archive, "src/top.bin", "src/docs", check=0)
        names = self.listing(self.archive)
        self.assertNotIn("src/top.bin", names)
        self.assertFalse([n for n in names if n.startswith("src/docs")])
        self.assertIn("src/with space/file name.txt", names)
        result = run("delete", self.archive, "src/never")
        self.assertEqual(result.returncode, 1)
        run("test", self.archive, check=0)

    def test_rename_into_new_directory(self):
        run("rename", self.archive, "src/top.bin", "moved/into/new/top.bin", check=0)
        names = self.listing(self.archive)
        self.assertIn("moved/into/new/top.bin", names)
        self.assertNotIn("src/top.bin", names)
        self.assertEqual(self.cat("moved/into/new/top.bin"), ODD_TREE["top.bin"])
        line = next(l for l in self.long_listing(self.archive).splitlines() if l.endswith("new/top.bin"))
        self.assertIn("2020-09-13", line)  # the write time moves with the object
        self.assertEqual(run("rename", self.archive, "src/empty", "moved/into/new/top.bin").returncode, 1)
        run("rename", self.archive, "src/docs", "documents", check=0)
        self.assertEqual(self.cat("documents/nested/deeper/notes.md"), ODD_TREE["docs/nested/deeper/notes.md"])

    def test_reformat_to_huffman_and_back(self):
        name = "src/docs/nested/deeper/notes.md"

        def fmt():
            line = next(l for l in self.long_listing(self.archive).splitlines() if l.endswith(name))
            return line.split()[2]

        self.assertEqual(fmt(), "lzj")
        run("reformat", self.archive, name, "--huffman", check=0)
        self.assertEqual(fmt(), "huffman")
        self.assertEqual(self.cat(name), ODD_TREE["docs/nested/deeper/notes.md"])
        run("reformat", self.archive, name, "--plain", check=0)
        self.assertEqual(fmt(), "plain")
        run("reformat", self.archive, name, "--lzj", check=0)
        self.assertEqual(fmt(), "lzj")
        self.assertEqual(self.cat(name), ODD_TREE["docs/nested/deeper/notes.md"])
        run("test", self.archive, check=0)


class EncryptedArchiveTest(VyarcCase):
    def setUp(self):
        super().setUp()
        self.make_tree(self.path("src"), ODD_TREE)
        write(self.path("key"), b"forest password\n")
        self.archive = self.path("secret.vya")

    def test_password_file_and_environment(self):
        run("create", "--encrypt", "--password-file", self.path("key"), self.archive, "src", cwd=self.dir,
            check=0)
        text = self.long_listing(self.archive)
        self.assertIn("lzj+encrypted", text)
        self.assertNotIn("grüße aus dem wald".encode(), read(self.archive))
        env = {"VYARC_PASSWORD": "forest password"}
        out = run("cat", self.archive, "src/unicodé/grüße ☃.txt", env_extra=env, check=0).stdout
        self.assertEqual(out, ODD_TREE["unicodé/grüße ☃.txt"])
        run("extract", self.archive, "-C", self.path("out"), "--password-file", self.path("key"), check=0)
        self.assertEqual(read(self.path("out", "src", "docs", "readme.txt")), ODD_TREE["docs/readme.txt"])
        run("test", self.archive, env_extra=env, check=0)

    def test_reading_without_or_with_wrong_password_fails(self):
        run("create", "--encrypt", self.archive, "src", cwd=self.dir,
            env_extra={"VYARC_PASSWORD": "forest password"}, check=0)
        result = run("cat", self.archive, "src/docs/readme.txt", stdin=b"")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"password", result.stderr)
        result = run("extract", self.archive, "-C", self.path("out"), env_extra={"VYARC_PASSWORD": "wrong"})
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(self.path("out", "src", "docs", "readme.txt")))
        result = run("reformat", self.archive, "src/docs/readme.txt", "--huffman", "--decrypt",
                     env_extra={"VYARC_PASSWORD": "wrong"})
        self.assertEqual(result.returncode, 1)
        # the failed reformat changed nothing: the right password still reads it
        out = run("cat", self.archive, "src/docs/readme.txt", env_extra={"VYARC_PASSWORD": "forest password"},
                  check=0).stdout
        self.assertEqual(out, ODD_TREE["docs/readme.txt"])

    def test_reformat_decrypt_and_encrypt(self):
        env = {"VYARC_PASSWORD": "forest password"}
        run("create", "--encrypt", self.archive, "src", cwd=self.dir, env_extra=env, check=0)
        run("reformat", self.archive, "src/docs", "--huffman", "--decrypt", env_extra=env, check=0)
        out = run("cat", self.archive, "src/docs/readme.txt", stdin=b"", check=0).stdout
        self.assertEqual(out, ODD_TREE["docs/readme.txt"])
        run("reformat", self.archive, "src/docs/readme.txt", "--lzj", "--encrypt", env_extra=env, check=0)
        self.assertEqual(run("cat", self.archive, "src/docs/readme.txt", stdin=b"").returncode, 1)

    def test_empty_password_refused(self):
        result = run("create", "--encrypt", self.archive, "src", cwd=self.dir, env_extra={"VYARC_PASSWORD": ""})
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"empty", result.stderr)
        self.assertFalse(os.path.exists(self.archive))

    @unix_only("core size limits, process credentials and /proc are Unix facilities")
    def test_no_core_dump_while_a_password_is_held(self):
        """crypt takes the password, then waits for its input on a pipe: from
        then on the process has a core size limit of 0 and is not dumpable,
        which the kernel shows by giving the files of its /proc entry to root. Run as an
        ordinary user (as nobody when the test runs as root), where that
        difference is visible."""
        import resource
        hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
        switch = {"user": 65534, "group": 65534, "extra_groups": []} if os.geteuid() == 0 else {}
        key_dir = tempfile.mkdtemp(prefix="vyarc-key-")  # readable as nobody, unlike the build tree
        self.addCleanup(shutil.rmtree, key_dir, True)
        os.chmod(key_dir, 0o755)
        key = os.path.join(key_dir, "key")
        write(key, b"forest password\n")
        os.chmod(key, 0o644)

        def core_limit_allowed():
            resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))

        sources = [("environment", [], {"VYARC_PASSWORD": "forest password"}),
                   ("password file", ["--password-file", key], {})]
        for source, options, env_extra in sources:
            with self.subTest(source=source):
                env = dict(os.environ)
                env.pop("VYARC_PASSWORD", None)
                env.update(env_extra)
                try:
                    process = subprocess.Popen([VYARC, "crypt", *options, "-", self.path("never-written")],
                                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.PIPE, env=env, cwd="/",
                                               preexec_fn=core_limit_allowed, **switch)
                except PermissionError:
                    self.skipTest("the user nobody cannot run vyarc from this build tree")
                try:
                    deadline = time.monotonic() + 10
                    protected = False
                    while not protected and time.monotonic() < deadline and process.poll() is None:
                        with open(f"/proc/{process.pid}/limits") as limits:
                            core = next(l for l in limits if l.startswith("Max core file size")).split()[4:6]
                        protected = core == ["0", "0"] and os.stat(f"/proc/{process.pid}/status").st_uid == 0
                        time.sleep(0.05)
                    self.assertIsNone(process.poll(), process.stderr.read() if process.poll() is not None else b"")
                    self.assertTrue(protected, f"core limit {core}, /proc entry of uid "
                                               f"{os.stat(f'/proc/{process.pid}/status').st_uid}")
                finally:
                    process.kill()
                    process.wait(timeout=10)
                    process.stdin.close()
                    process.stderr.close()


class DamageTest(VyarcCase):
    def test_flipped_data_byte_is_found(self):
        files = {"a.txt": text_bytes(4000, 20), "b.bin": random.Random(21).randbytes(2000),
                 "c.txt": text_bytes(4000, 22)}
        self.make_tree(self.path("src"), files)
        archive = self.path("d.vya")
        run("create", archive, "src", cwd=self.dir, check=0)
        run("test", archive, check=0)
        data = bytearray(read(archive))
        # b.bin is stored plain (random bytes): flip one of its bytes
        position = bytes(data).find(files["b.bin"][1000:1032])
        self.assertGreater(position, 0)
        data[position] ^= 0x01
        write(archive, bytes(data))
        result = run("test", archive)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"src/b.bin", result.stdout + result.stderr)
        self.assertNotIn(b"src/a.txt", result.stderr)
        result = run("extract", archive, "-C", self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(self.path("out", "src", "b.bin")))
        self.assertEqual(read(self.path("out", "src", "a.txt")), files["a.txt"])

    def test_not_an_archive(self):
        write(self.path("fake.vya"), b"PK\x03\x04 definitely not ours")
        result = run("list", self.path("fake.vya"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(read(self.path("fake.vya")), b"PK\x03\x04 definitely not ours")
        write(self.path("zero.vya"), b"")
        self.assertEqual(run("list", self.path("zero.vya")).returncode, 1)
        self.assertEqual(read(self.path("zero.vya")), b"")


def craft_archive(path, top_level, years=None):
    """Writes an archive by hand. top_level: list of (name, content or list of
    children) in descending byte order; list values make directories.
    years: optional write year per file name (default 2024)."""
    entries = []  # [name, flags, content, children_index_list]

    def add_level(items):
        indices = []
        for name, value in items:
            index = len(entries)
            entries.append({"name": name.encode(), "dir": isinstance(value, list), "value": value,
                            "right": 0, "offset": 0})
            indices.append(index)
        for a, b in zip(indices, indices[1:]):
            entries[a]["right"] = b  # descending order: smaller names to the right
        for index in indices:
            if entries[index]["dir"]:
                entries[index]["offset"] = len(entries) * 58
                add_level(entries[index]["value"])
        return indices

    add_level(top_level)
    table_size = len(entries) * 58
    names = b"".join(e["name"] for e in entries)
    position = 14 + table_size + len(names)
    data = b""
    table = b""
    files = 0
    for e in entries:
        if e["dir"]:
            flags, stored, offset, checksum = 0x10, 0, e["offset"], 0
        else:
            files += 1
            content = e["value"]
            flags, stored, offset, checksum = 0, len(content), position + len(data), fnv64(content)
            data += content
        year = (years or {}).get(e["name"].decode("utf-8", "surrogateescape"), 2024)
        date = struct.pack("<BBBBHH", 0, 0, 12, 1, 1, year)
        table += struct.pack("<IH8sIIIIIIII4sII", len(e["name"]), flags, date, stored, 0, e["right"], offset,
                             stored, 0, 0, 0, b"\0" * 4, checksum & 0xFFFFFFFF, checksum >> 32)
    with open(path, "wb") as f:
        f.write(b"VyAF2\0" + struct.pack("<II", table_size, files) + table + names + data)


class SafeExtractionTest(VyarcCase):
    def test_crafted_names_stay_inside_target(self):
        archive = self.path("evil.vya")
        craft_archive(archive, [
            ("ok.txt", b"good content"),
            ("dir", [("..\\..\\up.txt", b"escape by backslash")]),
            ("/abs.txt", b"escape by absolute path"),
            ("..", [("evil.txt", b"escape by parent")]),
        ])
        names = self.listing(archive)
        self.assertIn("ok.txt", names)
        target = self.path("box", "target")
        os.makedirs(target)
        result = run("extract", archive, "-C", target)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(read(os.path.join(target, "ok.txt")), b"good content")
        for bad in ("..", "/abs.txt", "up.txt"):
            self.assertIn(bad.encode(), result.stderr)
        written = [os.path.relpath(os.path.join(root, f), self.dir)
                   for root, _, fs in os.walk(self.dir) for f in fs]
        self.assertEqual(sorted(written), ["box/target/ok.txt", "evil.vya"])
        self.assertFalse(os.path.exists("/abs.txt") and read("/abs.txt") == b"escape by absolute path")

    @unix_only("symbolic links to directories are a Unix facility here")
    def test_existing_link_below_target_is_not_followed(self):
        write(self.path("src", "sub", "f.txt"), b"into the link?")
        archive = self.path("l.vya")
        run("create", archive, "src", cwd=self.dir, check=0)
        outside = self.path("outside")
        os.makedirs(outside)
        target = self.path("target")
        os.makedirs(os.path.join(target, "src"))
        os.symlink(outside, os.path.join(target, "src", "sub"))
        result = run("extract", archive, "-C", target, "--force")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"link", result.stderr)
        self.assertEqual(os.listdir(outside), [])

    def test_things_in_the_way_are_refused_and_the_rest_is_extracted(self):
        for name, data in (("a/sub/f.txt", b"below a file"), ("a/g.txt", b"becomes a file"),
                           ("b/deep/er/h.txt", b"elsewhere")):
            write(self.path("src", name), data)
        archive = self.path("w.vya")
        run("create", archive, "a", "b", cwd=self.path("src"), check=0)
        target = self.path("target")
        write(os.path.join(target, "a", "sub"), b"a file where a directory goes")
        os.makedirs(os.path.join(target, "a", "g.txt", "inside"))
        for force in (False, True):
            with self.subTest(force=force):
                shutil.rmtree(os.path.join(target, "b"), ignore_errors=True)
                result = run("extract", archive, "-C", target, *(["--force"] if force else []))
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"sub: exists and is not a directory", result.stderr)
                expected = b"g.txt: is a directory" if force else b"g.txt: already exists"
                self.assertIn(expected, result.stderr)
                self.assertEqual(read(os.path.join(target, "a", "sub")), b"a file where a directory goes")
                self.assertEqual(os.listdir(os.path.join(target, "a", "g.txt")), ["inside"])
                self.assertEqual(read(os.path.join(target, "b", "deep", "er", "h.txt")), b"elsewhere")
                self.assertEqual(os.stat(os.path.join(target, "b", "deep", "er", "h.txt")).st_mtime, OLD_TIME)

    def test_force_never_writes_through_a_link_to_an_outside_file(self):
        write(self.path("src", "f.txt"), b"from the archive")
        archive = self.path("l.vya")
        run("create", archive, "f.txt", cwd=self.path("src"), check=0)
        outside = self.path("outside.txt")
        target = self.path("target")
        os.makedirs(target)
        for kind, link in (("hard link", os.link), ("symbolic link", os.symlink)):
            with self.subTest(kind=kind):
                if WINDOWS and link is os.symlink:
                    self.skipTest("Windows build: symbolic links are a Unix facility here")
                write(outside, b"must stay as it is")
                inside = os.path.join(target, "f.txt")
                if os.path.lexists(inside):
                    os.remove(inside)
                link(outside, inside)
                run("extract", archive, "-C", target, "--force", check=0)
                self.assertEqual(read(outside), b"must stay as it is")
                self.assertEqual(read(inside), b"from the archive")
                self.assertFalse(os.path.islink(inside))
                self.assertEqual(os.stat(outside).st_nlink, 1)


def snapshot(root):
    """Every file below root with its content, and every directory."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            found[os.path.relpath(os.path.join(folder, d), root) + "/"] = None
        for f in files:
            found[os.path.relpath(os.path.join(folder, f), root)] = read(os.path.join(folder, f))
    return found


class WriteFailureTest(VyarcCase):
    """Every writing command in a place where nothing can be written: a full
    file system, a file-size limit (a full disk without mounting) and a
    read-only file system. Each must fail naming the file it could not write
    and leave the place as it was: the archive byte for byte, no partial
    output and no working files."""

    BIG = text_bytes(150_000, 40)
    OTHER = text_bytes(60_000, 41)
    SIZE_LIMIT = 4096  # below every output of the table

    # (command line, the name the message must show); {P} is the place that
    # cannot be written, {S} a normal directory with the inputs
    CASES = [
        (["create", "--force", "{P}/a.vya", "big.txt", "other.txt"], "a.vya"),
        (["add", "{P}/a.vya", "extra.txt"], "a.vya"),
        (["delete", "{P}/a.vya", "big.txt"], "a.vya"),
        (["rename", "{P}/a.vya", "big.txt", "moved.txt"], "a.vya"),
        (["reformat", "--huffman", "{P}/a.vya", "big.txt"], "a.vya"),
        (["pack", "--lzj", "{S}/big.txt", "{P}/out.vff"], "out.vff"),
        (["unpack", "{S}/in.vff", "{P}/out.txt"], "out.txt"),
        (["encode", "--lzj", "{S}/big.txt", "{P}/out.lzj"], "out.lzj"),
        (["decode", "--lzj", "--size", str(len(BIG)), "{S}/in.lzj", "{P}/out.txt"], "out.txt"),
        (["crypt", "{S}/big.txt", "{P}/out.enc"], "out.enc"),
        (["extract", "{S}/a.vya", "big.txt", "-C", "{P}"], "big.txt"),
    ]

    def setUp(self):
        super().setUp()
        self.mounts = []
        self.locked = []
        self.src = self.path("src")
        write(os.path.join(self.src, "big.txt"), self.BIG)
        write(os.path.join(self.src, "other.txt"), self.OTHER)
        write(os.path.join(self.src, "extra.txt"), text_bytes(30_000, 42))
        run("create", "a.vya", "big.txt", "other.txt", cwd=self.src, check=0)
        run("pack", "--lzj", "big.txt", "in.vff", cwd=self.src, check=0)
        run("encode", "--lzj", "big.txt", "in.lzj", cwd=self.src, check=0)

    def tearDown(self):
        for mount_point in reversed(self.mounts):
            subprocess.run(["umount", mount_point], capture_output=True)
        for place in self.locked:
            os.chmod(place, 0o755)
        super().tearDown()

    def mount_tmpfs(self, place, size):
        """A fresh tmpfs at place; False where mounting is not permitted."""
        if os.geteuid() != 0 or shutil.which("mount") is None:
            return False
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", place],
                                capture_output=True)
        if result.returncode != 0:
            return False
        self.mounts.append(place)
        return True

    def unmount(self, place):
        if place in self.mounts:
            subprocess.run(["umount", place], check=True)
            self.mounts.remove(place)

    def new_place(self, number):
        place = self.path(f"place{number}")
        os.makedirs(place)
        return place

    def fill(self, place):
        """Writes a filler file until the file system has no room left."""
        with open(os.path.join(place, "filler"), "wb", buffering=0) as out:
            for size in (65536, 4096, 512, 1):
                chunk = b"f" * size
                try:
                    while True:
                        out.write(chunk)
                except OSError:
                    pass

    def run_table(self, prepare, limit=None):
        """Runs every case in a place made by prepare(place) -> None."""
        def limited():
            import resource
            import signal
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        env = dict(os.environ, VYARC_PASSWORD="fault secret")
        for number, (args, shown) in enumerate(self.CASES):
            place = self.new_place(number)
            shutil.copyfile(os.path.join(self.src, "a.vya"), os.path.join(place, "a.vya"))
            prepare(place)
            before = snapshot(place)
            line = [a.replace("{P}", place).replace("{S}", self.src) for a in args]
            with self.subTest(command=args[0]):
                result = subprocess.run([VYARC, *line], capture_output=True, env=env, cwd=self.src, timeout=600,
                                        preexec_fn=limited if limit is not None else None)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(shown.encode(), result.stderr)
                after = snapshot(place)
                self.assertEqual(sorted(after), sorted(before), "files left behind or removed")
                self.assertEqual(after, before, "content changed")
            self.unmount(place)

    def move_onto_tmpfs(self, place):
        """Puts a small tmpfs at the place, with the archive that was there."""
        moved = place + ".content"
        os.rename(place, moved)
        os.makedirs(place)
        self.assertTrue(self.mount_tmpfs(place, "1m"))
        shutil.copyfile(os.path.join(moved, "a.vya"), os.path.join(place, "a.vya"))
        shutil.rmtree(moved)

    def test_full_file_system(self):
        probe = self.new_place("probe")
        if not self.mount_tmpfs(probe, "1m"):
            self.skipTest("mounting a tmpfs is not permitted here (the file-size limit test stands in)")
        self.unmount(probe)

        def prepare(place):
            self.move_onto_tmpfs(place)
            self.fill(place)

        self.run_table(prepare)

    def test_file_size_limit(self):
        self.run_table(lambda place: None, limit=self.SIZE_LIMIT)

    def test_standard_output_on_a_full_device(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full on this system")
        env = dict(os.environ, VYARC_PASSWORD="fault secret")
        cases = [["list", "a.vya"], ["list", "--long", "a.vya"], ["hash", "big.txt"], ["test", "a.vya"],
                 ["cat", "a.vya", "big.txt"], ["encode", "--lzj", "big.txt", "-"], ["--help"]]
        for args in cases:
            with self.subTest(command=args):
                with open("/dev/full", "wb") as full:
                    result = subprocess.run([VYARC, *args], stdout=full, stderr=subprocess.PIPE, env=env,
                                            cwd=self.src, timeout=600)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(b"standard output", result.stderr)

    def test_read_only_place(self):
        probe = self.new_place("probe")
        mounting = self.mount_tmpfs(probe, "1m")
        if mounting:
            self.unmount(probe)
        elif os.geteuid() == 0:
            self.skipTest("running as root without permission to mount: no place can be made read-only")

        def prepare(place):
            if mounting:
                self.move_onto_tmpfs(place)
                subprocess.run(["mount", "-o", "remount,ro", place], check=True)
            else:
                os.chmod(os.path.join(place, "a.vya"), 0o444)
                os.chmod(place, 0o555)
                self.locked.append(place)

        self.run_table(prepare)


def patch_entry(archive, name, offset, fmt, value):
    """Overwrites one field of the table entry of the file object called name."""
    data = bytearray(read(archive))
    table_size, = struct.unpack_from("<I", data, 6)
    count = table_size // 58
    position = 14 + table_size
    for index in range(count):
        length, = struct.unpack_from("<I", data, 14 + index * 58)
        if data[position:position + length] == name:
            struct.pack_into(fmt, data, 14 + index * 58 + offset, value)
            write(archive, bytes(data))
            return
        position += length
    raise AssertionError(f"no entry {name!r}")


class HostileInputTest(VyarcCase):
    """Sizes, lengths and times taken from files are checked, never trusted."""

    def test_unpack_refuses_a_declared_length_beyond_the_limit(self):
        write(self.path("in"), text_bytes(150_000, 30))
        run("pack", "--lzj", self.path("in"), self.path("packed"), check=0)
        for decoded in (0xFFFFFFFF, (1 << 30) + 1):
            with self.subTest(decoded=decoded):
                data = bytearray(read(self.path("packed")))
                struct.pack_into("<I", data, 12, decoded)
                write(self.path("huge"), bytes(data))
                started = time.monotonic()
                result = run("unpack", self.path("huge"), self.path("out"))
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"huge (decoded): larger than", result.stderr)
                self.assertLess(time.monotonic() - started, 5)
                self.assertFalse(os.path.exists(self.path("out")))

    def test_coded_object_decoding_to_nothing_is_damaged(self):
        self.make_tree(self.path("src"), {"coded.txt": text_bytes(5000, 31), "empty": b""})
        archive = self.path("z.vya")
        run("create", archive, "src", cwd=self.dir, check=0)
        patch_entry(archive, b"coded.txt", 30, "<I", 0)  # the decoded size
        result = run("test", archive)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"src/coded.txt: damaged", result.stderr)
        self.assertIn(b"src/empty: OK", result.stdout)
        result = run("extract", archive, "-C", self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(self.path("out", "src", "coded.txt")))
        self.assertEqual(read(self.path("out", "src", "empty")), b"")

    def test_empty_file_packs_and_unpacks(self):
        write(self.path("empty"), b"")
        env = {"VYARC_PASSWORD": "pw"}
        for options in (["--lzj"], ["--huffman"], ["--plain"], ["--encrypt"]):
            with self.subTest(options=options):
                packed, out = self.path("packed" + options[0]), self.path("out" + options[0])
                run("pack", *options, self.path("empty"), packed, env_extra=env, check=0)
                run("unpack", packed, out, env_extra=env, check=0)
                self.assertEqual(read(out), b"")

    def test_write_times_beyond_the_clocks_are_clamped(self):
        archive = self.path("t.vya")
        craft_archive(archive, [("late", b"year 40000"), ("early", b"year 1700"), ("before", b"year 1500")],
                      years={"late": 40000, "early": 1700, "before": 1500})
        started = time.time()
        run("extract", archive, "-C", self.path("out"), check=0)
        year_2200 = 7_258_118_400
        self.assertGreater(os.stat(self.path("out", "late")).st_mtime, year_2200)
        self.assertLess(os.stat(self.path("out", "early")).st_mtime, 0)
        # a year before 1601 is no valid date: the file keeps its own time
        self.assertGreaterEqual(os.stat(self.path("out", "before")).st_mtime, started - 5)

    def test_file_times_beyond_the_clocks_are_clamped_on_create(self):
        write(self.path("src", "late"), b"far future")
        year_2400 = 13_569_465_600
        try:
            os.utime(self.path("src", "late"), (year_2400, year_2400))
        except OSError:
            self.skipTest("the file system cannot hold the year 2400")
        if os.stat(self.path("src", "late")).st_mtime < year_2400 - 86400:
            self.skipTest("the file system cannot hold the year 2400")
        run("create", self.path("t.vya"), "src", cwd=self.dir, check=0)
        line = [l for l in self.long_listing(self.path("t.vya")).splitlines() if l.endswith("src/late")][0]
        year = int(line.split()[3][:4])
        self.assertGreaterEqual(year, 2262)


class NamesTest(VyarcCase):
    """Names from archives are restored whole and printed safely."""

    def test_long_paths_are_never_cut(self):
        first, second = "d" * 250, "e" * 250
        archive = self.path("long.vya")
        craft_archive(archive, [(first, [(second, [("f" * 9 + "2", b"two"), ("f" * 9 + "1", b"one")])]),
                                ("c" * 300, b"name too long for the file system")])
        names = self.listing(archive)
        self.assertIn(f"{first}/{second}/fffffffff1", names)
        self.assertIn(f"{first}/{second}/fffffffff2", names)
        result = run("extract", archive, "-C", self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(read(self.path("out", first, second, "fffffffff1")), b"one")
        self.assertEqual(read(self.path("out", first, second, "fffffffff2")), b"two")
        self.assertIn(b"c" * 300, result.stderr)
        self.assertEqual(sorted(os.listdir(self.path("out"))), [first])

    def test_listing_puts_each_directory_right_before_what_it_holds(self):
        # names that sort around '/' byte by byte: ' ', '!', '-' and '.' come
        # before it, digits and letters after
        archive = self.path("order.vya")
        craft_archive(archive, [("ab", [("c", b"1")]), ("a0", [("q", b"2")]), ("a.txt", b"3"),
                                ("a", [("z", b"4"), ("x", [("y", b"5")]), ("x!", b"6")]),
                                ("a-b", b"7"), ("a!", b"8"), ("a b", b"9"), ("Z", b"10")])
        self.assertEqual(self.listing(archive),
                         ["Z", "a b", "a!", "a-b", "a.txt", "a/", "a/x!", "a/x/", "a/x/y", "a/z",
                          "a0/", "a0/q", "ab/", "ab/c"])
        run("extract", archive, "-C", self.path("out"), check=0)
        self.assertEqual(read(self.path("out", "a", "x", "y")), b"5")
        self.assertEqual(read(self.path("out", "a", "x!")), b"6")

    @unix_only("Windows file names cannot hold colons (C: names a drive)")
    def test_colons_are_ordinary_characters(self):
        files = {"a:b.txt": b"colon inside", "C:/drive.txt": b"looks like a drive", "x/y:": b"colon last"}
        self.make_tree(self.path("src"), files)
        archive = self.path("colon.vya")
        run("create", archive, "a:b.txt", "C:", "x", cwd=self.path("src"), check=0)
        run("test", archive, check=0)
        run("extract", archive, "-C", self.path("out"), check=0)
        for name, data in files.items():
            self.assertEqual(read(self.path("out", name)), data)

    def test_control_characters_in_names_are_escaped(self):
        archive = self.path("ctl.vya")
        craft_archive(archive, [("tab\there", b"t"), ("plain", b"p"), ("line\nfeed", b"l"),
                                ("esc\x1b[2Jname", b"\xee\xee\xee"), ("bell\x07x", b"b")])
        data = bytearray(read(archive))
        data[data.find(b"\xee\xee\xee")] ^= 0x01  # damaged, so its name appears in a message too
        write(archive, bytes(data))
        shown = [b"tab\\there", b"plain", b"line\\nfeed", b"esc\\e[2Jname", b"bell\\x07x"]
        for args in (["list"], ["list", "--long"], ["test"], ["extract", "-C", self.path("out")]):
            with self.subTest(args=args):
                result = run(*args, archive)
                output = result.stdout + result.stderr
                for raw in (b"\x1b", b"\x07", b"\t", b"line\nfeed"):
                    self.assertNotIn(raw, output)
                if args[0] != "extract":
                    for name in shown:
                        self.assertIn(name, output)
        self.assertIn(b"esc\\e[2Jname: damaged", run("test", archive).stderr)
        if not WINDOWS:  # Windows file names cannot hold control characters
            self.assertEqual(read(self.path("out", "line\nfeed")), b"l")  # restored under its own name
        result = run("cat", archive, "no\x1bsuch")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no\\esuch: not in the archive", result.stderr)


class BatchWriteTest(VyarcCase):
    def test_ten_thousand_files_one_rewrite(self):
        src = self.path("many")
        for d in range(100):
            folder = os.path.join(src, f"d{d:03}")
            os.makedirs(folder)
            for f in range(100):
                with open(os.path.join(folder, f"f{f:03}.txt"), "wb") as out:
                    out.write(f"file {d} {f} ".encode() * 5)
        run("create", "--log", "many.vya", "many", cwd=self.dir, check=0)
        log = read(self.path("VyFile.txt")).decode("latin-1")
        rewrites = [l for l in log.splitlines() if "Schreibe Archiv" in l]
        self.assertEqual(len(rewrites), 1, rewrites)
        names = self.listing(self.path("many.vya"))
        self.assertEqual(len([n for n in names if not n.endswith("/")]), 10_000)
        self.assertEqual(run("cat", self.path("many.vya"), "many/d042/f017.txt", check=0).stdout,
                         b"file 42 17 " * 5)


class TerminalTest(VyarcCase):
    """Progress bar and password prompt appear only on a terminal."""

    def run_on_terminal(self, args, typed=b"", env_extra=None):
        """Runs vyarc with standard input and error on a pseudo-terminal;
        returns (status, everything the terminal showed)."""
        import pty
        import select
        master, slave = pty.openpty()
        env = dict(os.environ)
        env.pop("VYARC_PASSWORD", None)
        env.update(env_extra or {})
        process = subprocess.Popen([VYARC, *args], stdin=slave, stdout=subprocess.DEVNULL, stderr=slave,
                                   env=env, cwd=self.dir)
        os.close(slave)
        shown = b""
        pending = typed
        answered = 0
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
                # one line per prompt, written only once the prompt is shown
                if pending and shown.count(b"Password") > answered:
                    answered += 1
                    line, _, pending = pending.partition(b"\n")
                    os.write(master, line + b"\n")
            elif process.poll() is not None:
                break
        if process.poll() is None:
            process.kill()  # stuck waiting for input: fail, do not hang
        process.wait(timeout=10)
        os.close(master)
        return process.returncode, shown

    @unix_only("the terminal is a Unix pseudo-terminal, not a Windows console")
    def test_progress_bar_only_on_terminal_and_without_quiet(self):
        for i in range(50):
            write(self.path("src", f"f{i}.txt"), text_bytes(20_000, i))
        status, shown = self.run_on_terminal(["create", "a.vya", "src"])
        self.assertEqual(status, 0, shown)
        self.assertIn(b"50/50 objects", shown)
        status, shown = self.run_on_terminal(["extract", "a.vya", "-C", "out", "--quiet"])
        self.assertEqual(status, 0, shown)
        self.assertNotIn(b"objects", shown)
        piped = run("extract", "a.vya", "-C", "out2", cwd=self.dir, check=0)
        self.assertEqual(piped.stderr, b"")

    @unix_only("the terminal is a Unix pseudo-terminal, not a Windows console")
    def test_password_prompt_without_echo(self):
        data = text_bytes(2000, 30)
        write(self.path("plain"), data)
        status, shown = self.run_on_terminal(["crypt", "plain", "secret"], typed=b"typed secret\n")
        self.assertEqual(status, 0, shown)
        self.assertIn(b"Password: ", shown)
        self.assertNotIn(b"typed secret", shown)
        back = run("crypt", self.path("secret"), self.path("back"), env_extra={"VYARC_PASSWORD": "typed secret"},
                   check=0)
        self.assertEqual(read(self.path("back")), data)
        # writing asks twice; answers that differ are refused
        write(self.path("f.txt"), data)
        status, shown = self.run_on_terminal(["create", "--encrypt", "e.vya", "f.txt"], typed=b"one\ntwo\n")
        self.assertEqual(status, 1, shown)
        self.assertIn(b"differ", shown)
        self.assertFalse(os.path.exists(self.path("e.vya")))


def main():
    global VYARC, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--vyarc", required=True)
    parser.add_argument("--windows", action="store_true", help="the vyarc under test is a Windows build")
    args, rest = parser.parse_known_args()
    VYARC = os.path.abspath(args.vyarc)
    WINDOWS = args.windows
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
