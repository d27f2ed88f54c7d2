/*
 * Supplies the tool's help text: a general page, plus one page per command held in a map that is
 * built once on first use. HelpText looks the given command up in that map. A name with a page
 * gets that page followed by a shared line pointing to the common options. Any other name gets the
 * general page unchanged. The pages are fixed text and depend on no other state.
 */
#include "HelpText.h"

#include <map>

namespace vyarc {
namespace {

// The general page is returned for every name without a page of its own. It is a raw string
// literal, so quotes, parentheses and apostrophes need no escaping. The text starts directly after
// the opening delimiter and ends with a newline before the closing one. The 1 GiB limit stated
// here, and in the create, pack and encode pages, repeats kMaxObjectBytes from FileIo.h by hand.
// Changing that constant means changing these texts too, since nothing ties them together.
const char* const kOverview = R"(Usage: vyarc COMMAND [OPTIONS] OPERANDS...

Archives ("VyAF2" files):
  create ARCHIVE PATH...        new archive from files and directories
  add ARCHIVE PATH... [--as NAME]  add or replace objects
  list ARCHIVE [--long]         list objects
  extract ARCHIVE [OBJECT...] [-C DIR]  write objects as files
  cat ARCHIVE OBJECT            decoded content on standard output
  delete ARCHIVE OBJECT...      remove objects (directories with all below)
  rename ARCHIVE OLD NEW        rename or move an object or directory
  reformat ARCHIVE OBJECT... (--plain|--huffman|--lzj) [--encrypt|--decrypt]
  test ARCHIVE                  verify the checksum of every object

Compressed single files ("VyFF1"):
  pack INPUT OUTPUT [--huffman|--lzj]   unpack INPUT OUTPUT

Coders, cipher and checksum:
  encode (--huffman|--lzj|--arith) INPUT OUTPUT
  decode (--huffman|--lzj|--arith) --size N INPUT OUTPUT
  crypt INPUT OUTPUT            apply the object cipher (encrypts and decrypts)
  hash FILE...                  64-bit checksum, like sha256sum

Options for every command:
  -h, --help     help for the command (vyarc COMMAND --help)
  -q, --quiet    no progress bar (it is shown only on a terminal anyway)
  --log          write the library's log book "VyFile.txt" in the current
                 directory for this run (German entries)

Passwords for encrypted objects come from --password-file FILE (its first
line), the environment variable VYARC_PASSWORD, or a prompt without echo on a
terminal; never from the command line. Empty passwords are refused. A
password file or VYARC_PASSWORD given to create, add, pack or reformat
encrypts what they write, as --encrypt does (reformat --decrypt excepted). The
cipher is an obfuscation keyed by a 32-bit seed, not strong encryption.

Memory: the library codes, encrypts and checksums whole objects, so every
object or input file is held in memory whole; objects above 1 GiB are
refused. Archives use 32-bit offsets and cannot grow beyond 4 GiB.

Exit status: 0 success, 1 failure, 2 usage error, 3 'encode' input that does
not shrink.

Examples:
  vyarc create site.vya public/          vyarc list --long site.vya
  vyarc extract site.vya -C /tmp/site    vyarc cat site.vya public/index.html
  vyarc pack --huffman big.log big.vff   vyarc hash a.bin b.bin
)";

// The map is a function-local static. It is therefore constructed on the first call, and
// concurrent first calls are synchronized by the language. The function returns a reference, so
// later calls neither rebuild nor copy the map. The values are pointers to string literals, which
// have static storage, so they stay valid for as long as the map does.
const std::map<std::string, const char*>& CommandPages() {
    // The keys are the command names exactly as typed on the command line. Lookup is exact and
    // case-sensitive, so "Create" or "creat" finds no page and gets the general page instead. Each
    // page ends with a newline just before its closing delimiter. HelpText relies on this so that
    // its appended line is separated from the page by one blank line. A new command needs an entry
    // here for its --help to show anything but the general page.
    static const std::map<std::string, const char*> pages = {
        {"create",
         R"(Usage: vyarc create ARCHIVE PATH... [--huffman|--lzj|--plain] [--encrypt] [--dereference] [--force]

Creates a new archive holding the given files and directories; directories
are taken recursively, empty ones included. All objects are written in one
batch, so the archive file is written once. Objects are named by the path as
given, with a leading '/' and "./" removed; ".." is refused. Each object keeps
the modification time of its file (to the second).

  --lzj        LZJ coding (default); objects that do not shrink stay plain
  --huffman    Huffman coding
  --plain      no coding
  --encrypt    encrypt every object with the password (see vyarc --help);
               a password file or VYARC_PASSWORD encrypts without it too
  --dereference  store what symbolic links lead to instead of the links
  -f, --force  replace an existing ARCHIVE (it is only replaced at the end,
               when the new archive is complete)

Every object and directory keeps its permission bits. Symbolic links are
stored as links (their target text), dangling ones included; with
--dereference the files and directories they lead to are stored instead
(a dangling link is then skipped, exit status 1). FIFOs, sockets and
devices are skipped with a message; they do not change the exit status.
Objects above 1 GiB are refused.

Examples:
  vyarc create photos.vya photos/
  vyarc create --encrypt --password-file key.txt s.vya secret/
)"},
        {"add", R"(Usage: vyarc add ARCHIVE PATH... [--as NAME] [--huffman|--lzj|--plain] [--encrypt] [--dereference]

Adds files and directories to ARCHIVE, replacing objects of the same name, in
one batch. A missing ARCHIVE is created.

  --as NAME    store the single PATH under NAME (a directory PATH: its
               contents below NAME)
  --lzj, --huffman, --plain, --encrypt, --dereference   as for create

Examples:
  vyarc add site.vya public/new.html
  vyarc add site.vya build/app.js --as public/app.js
)"},
        {"list", R"(Usage: vyarc list ARCHIVE [--long]

Prints one object per line as a '/'-separated path, directories with a
trailing '/', in name order.

  -l, --long   adds the decoded size, the stored size, the format (plain,
               huffman, lzj, with +encrypted), the write time and the mode
               (as ls shows it; '-' when none was recorded), and a total line
               at the end

Example:
  vyarc list --long site.vya
)"},
        {"extract",
         R"(Usage: vyarc extract ARCHIVE [OBJECT...] [-C DIR] [--force] [--preserve-setid] [--allow-outside-links]

Writes objects as files below DIR (default: the current directory), creating
directories as needed and setting each file's modification time from the
object's write time. Without OBJECT every object is extracted; an OBJECT that
names a directory extracts everything below it.

Names that would leave DIR (absolute paths, ".." components, and on Windows
drive letters) and paths through links already present below DIR, as well as
paths the file system cannot take, are refused with a message;
the other objects are still extracted, and the exit status is 1. Existing
files are never overwritten without --force. Objects whose checksum does not
match are reported and not written; a directory is made only for an object
written into it, or when it is an empty directory of the archive.

Files and directories get their recorded permission bits less the umask,
without set-user-id and set-group-id unless --preserve-setid. Symbolic links
are made as links after every file is written; a link whose target is
absolute or climbs out of DIR is refused with a message (exit status 1)
unless --allow-outside-links.

  -C, --directory DIR   target directory (created if missing)
  -f, --force           replace existing files
  --password-file FILE  password for encrypted objects
  --preserve-setid      keep set-user-id and set-group-id bits
  --allow-outside-links create links that lead outside DIR

Examples:
  vyarc extract site.vya -C /tmp/site
  vyarc extract site.vya public/css
)"},
        {"cat", R"(Usage: vyarc cat ARCHIVE OBJECT

Writes the decoded content of OBJECT to standard output.

Example:
  vyarc cat site.vya public/index.html | less
)"},
        {"delete", R"(Usage: vyarc delete ARCHIVE OBJECT...

Removes objects; a directory is removed with everything below it. Each
deletion rewrites the archive once.

Example:
  vyarc delete site.vya public/old.html drafts
)"},
        {"rename", R"(Usage: vyarc rename ARCHIVE OLD NEW

Renames or moves an object or a directory; NEW is a full path from the top
level, so missing directories are created. An existing NEW is refused. The
write time is kept.

Example:
  vyarc rename site.vya index.html public/index.html
)"},
        {"reformat", R"(Usage: vyarc reformat ARCHIVE OBJECT... (--plain|--huffman|--lzj) [--encrypt|--decrypt]

Changes how objects are stored; a directory OBJECT applies to every object
below it. Encrypted objects stay encrypted unless --decrypt is given;
--encrypt encrypts them (with the password, see vyarc --help). Every object
is checked against its checksum first, so a wrong password is detected
before anything is rewritten.

Example:
  vyarc reformat site.vya public --huffman
)"},
        {"test", R"(Usage: vyarc test ARCHIVE

Reads every object and compares it with its stored checksum. Prints one
line per object ("NAME: OK"; with --quiet only the damaged ones, on standard
error) and a summary, and exits with status 1 if any object is damaged or
unreadable. Encrypted objects need the password: without any source of one,
they are counted and named in the summary as not checked (exit status 1),
not as damaged.

Example:
  vyarc test site.vya && echo good
)"},
        {"pack", R"(Usage: vyarc pack INPUT OUTPUT [--lzj|--huffman|--plain] [--encrypt] [--force]

Writes INPUT as a compressed single file ("VyFF1", LZJ by default). When
coding does not pay, OUTPUT is a plain copy of INPUT, as the library writes
it; unpack reads both. '-' as INPUT reads standard input. The whole input is
held in memory (at most 1 GiB). Paths and passwords must not contain '?'.

Example:
  vyarc pack data.bin data.vff && vyarc unpack data.vff copy.bin
)"},
        {"unpack", R"(Usage: vyarc unpack INPUT OUTPUT [--force]

Reads a compressed single file (or a plain file) and writes its decoded
content; '-' as OUTPUT writes standard output. The checksum is verified.

Example:
  vyarc unpack data.vff -
)"},
        {"encode", R"(Usage: vyarc encode (--huffman|--lzj|--arith) INPUT OUTPUT

Writes the raw coded block exactly as the library's coder makes it, with no
header of its own; keep the input length, decode needs it. '-' stands for
standard input or output. When the input does not shrink, nothing is written
and the exit status is 3. The whole input is held in memory (at most 1 GiB).

Example:
  vyarc encode --lzj notes.txt notes.lzj; vyarc decode --lzj --size 5120 notes.lzj -
)"},
        {"decode", R"(Usage: vyarc decode (--huffman|--lzj|--arith) --size N INPUT OUTPUT

Decodes a raw coded block back to N bytes. '-' stands for standard input or
output.

Example:
  vyarc decode --huffman --size 18 block.huf out.txt
)"},
        {"crypt", R"(Usage: vyarc crypt INPUT OUTPUT [--password-file FILE]

Applies the object cipher under the password; the same command encrypts and
decrypts. It is an obfuscation keyed by a 32-bit seed, not strong encryption.

Example:
  vyarc crypt --password-file key.txt plain.bin secret.bin
)"},
        {"hash", R"(Usage: vyarc hash FILE...

Prints the library's 64-bit checksum (the one stored with archive objects)
of each file as 16 lower-case hex digits, two blanks and the file name. '-'
reads standard input.

Example:
  printf abc | vyarc hash -     # 7bab84f7414251ac  -
)"},
    };
    // Every call returns this one object. The two calls in HelpText therefore refer to the same
    // map.
    return pages;
}

}  // namespace

std::string HelpText(const std::string& command) {
    // The map is fetched twice, once here and once in the next comparison. The result of find may
    // only be compared with end() of the same container, and this holds because both calls return
    // the one static map.
    auto page = CommandPages().find(command);
    // An unknown or empty command name falls back to the general page. It is converted from the
    // literal to a new std::string, and no common-options line is added, because the general page
    // already lists the options for every command.
    if (page == CommandPages().end()) return kOverview;
    // The page is copied into a std::string, and the shared line is appended to it. For example,
    // HelpText("cat") yields the cat page ending in "| less" and a newline, then "\nCommon
    // options: ...". That gives one blank line between the example and the options note, and the
    // text ends with a newline.
    return std::string(page->second) + "\nCommon options: -q/--quiet, --log, -h/--help; see 'vyarc --help'.\n";
}

}  // namespace vyarc
