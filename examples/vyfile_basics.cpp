// VyFile over a disk file, a memory block and a window onto another file:
// writing, reading, seeking, and closing into a buffer.
#include <VyFileEngine/VyFileEngine.h>

#include <cstdio>
#include <cstring>

int main() {
    // Write a disk file. Names may use '/' or '\'; the library stores '\'.
    VyFile out;
    if (out.OpenFile("notes.txt", VyFileModeWrite) != VyResultOk) return 1;
    const char text[] = "oak birch beech spruce";
    out.Write(text, static_cast<int>(std::strlen(text)));
    out.CloseFile();

    // Read it back: Read copies exactly `count` bytes or fails.
    VyFile in;
    if (in.OpenFile("notes.txt", VyFileModeRead) != VyResultOk) return 1;
    char word[6] = {};
    in.Seek(4, VyVFileSeekBegin);
    in.Read(word, 5);
    std::printf("size %u, at 4: %s, cursor %u\n", in.GetSize(), word, in.GetCursor());
    // VyVFileSeekEnd counts from the last byte, not from behind it: offset 0
    // is the last byte, -5 the sixth byte from the end.
    in.Seek(-5, VyVFileSeekEnd);
    in.Read(word, 5);
    std::printf("from the end: %s\n", word);
    std::printf("name as the library keeps it: %s\n", in.GetName());

    // A window onto bytes 10 ... 14 of the open file: it reads them as a
    // file of its own, owns nothing of it and is closed before its primary.
    VyFile window;
    if (window.OpenFile(&in, 10, 5) != VyResultOk) return 1;
    char part[6] = {};
    window.Read(part, 5);
    std::printf("window of %u bytes: %s, at end: %s\n", window.GetSize(), part, window.IsEOF() ? "yes" : "no");
    window.CloseFile();
    in.CloseFile();

    // A memory file: copy = true gives the file its own copy of the block.
    char block[] = "in memory";
    VyFile memory;
    if (memory.OpenMemory(block, sizeof block - 1, true) != VyResultOk) return 1;
    block[0] = 'X';  // the file's copy is not affected
    char seen[10] = {};
    memory.Read(seen, 9);
    std::printf("memory file: %s\n", seen);
    memory.CloseFile();

    // A memory file with its own copy grows as it is written past its end.
    // Closing into a buffer copies the content out first; the caller's
    // buffer must hold GetSize() bytes.
    VyFile grown;
    grown.OpenMemory(const_cast<char*>("grown"), 5, true);
    grown.Seek(5, VyVFileSeekBegin);
    grown.Write(" in place", 9);
    char copy[32] = {};
    const unsigned size = grown.GetSize();
    grown.CloseFile(copy);
    std::printf("closed into a buffer: %u bytes \"%s\"\n", size, copy);
    return 0;
}
