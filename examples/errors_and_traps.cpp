// Results, the log book, the message-box handler, copying files, and the
// traps newcomers meet: passwords and the encrypted bit, GetChunk's buffer,
// and '\' in returned paths.
#include <VyFileEngine/VyFileEngine.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* ResultName(VyResult result) {
    switch (result) {
        case VyResultOk:
            return "VyResultOk";
        case VyResultError:
            return "VyResultError";
        case VyResultAlready:
            return "VyResultAlready";
        case VyResultNotFound:
            return "VyResultNotFound";
        case VyResultBusy:
            return "VyResultBusy";
        case VyResultConflict:
            return "VyResultConflict";
    }
    return "?";
}

std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A handler for the library's questions: no dialog, always "No".
int questions = 0;
VyMessageBoxAnswer AnswerNo(const char* text, const char*, VyMessageBoxButtons buttons, void* user) {
    ++*static_cast<int*>(user);
    std::printf("library asks: %s -> No\n", text);
    return buttons == VyMessageBoxYesNo ? VyMessageBoxAnswerNo : VyMessageBoxAnswerOk;
}

void ReadSix(VyFile& file, char* out) { file.Read(out, 6); }

}  // namespace

int main() {
    std::remove("VyFile.txt");
    std::remove("traps.vya");

    // Results: failures say little; the log book says why.
    VyFile missing;
    std::printf("opening a missing file: %s\n", ResultName(missing.OpenFile("no-such-file.txt", VyFileModeRead)));
    std::printf("log book written while off: %s\n", FileText("VyFile.txt").empty() ? "no" : "yes");

    // Start the log book: German entries in VyFile.txt of the working
    // directory, until it is stopped.
    VyFE_SetFileSystemLogUp(true);
    missing.OpenFile("no-such-file.txt", VyFileModeRead);
    VyFE_SetFileSystemLogUp(false);
    const std::string book = FileText("VyFile.txt");
    std::printf("log book has a FEHLER entry: %s\n", book.find("FEHLER: ") != std::string::npos ? "yes" : "no");

    // Questions (replace an existing archive?) go to the handler; the
    // default asks on the terminal and answers No without one.
    VyFE_SetMessageBoxHandler(AnswerNo, &questions);
    VyArchive archive;
    archive.Open("traps.vya");
    archive.Close();
    std::printf("creating over an existing archive: %s\n", ResultName(VyFE_CreateVYA("traps.vya")));
    VyFE_SetMessageBoxHandler(nullptr, nullptr);  // back to the default
    std::printf("questions asked: %d\n", questions);

    // Trap: a password without VyFormatEncrypted is ignored; the object is
    // stored in the clear.
    archive.Open("traps.vya");
    const char text[] = "plain as day";
    archive.WriteFile("clear.txt", "secret", text, 12, 0);
    const VyArchiveDataHeader* clear = archive.FindFile("clear.txt", true);
    std::printf("password without the bit: encrypted flag %s, text visible in the file: %s\n",
                (clear->flags & VyFormatEncrypted) ? "set" : "not set",
                FileText("traps.vya").find(text) != std::string::npos ? "yes" : "no");
    // Trap: the encrypted bit with a null password marks the object
    // encrypted, stores it in the clear, and reading it then needs a password.
    archive.WriteFile("marked.txt", nullptr, text, 12, VyFormatEncrypted);
    void* data = nullptr;
    const unsigned size = archive.GetFileData("marked.txt", &data, nullptr, true);
    std::printf("bit without password: read back %u bytes without a password\n", size);
    _VyFE_Free(data);
    // Trap: paths returned by the library use '\'.
    archive.WriteFile("dir/sub/leaf.txt", nullptr, text, 12, 0);
    char path[512];
    std::printf("stored as: %s\n", archive.GetFilePath(archive.FindFile("dir/sub/leaf.txt", true), path));
    archive.Close();

    // Trap: GetChunk copies as many bytes as the chunk's header says; the
    // buffer must hold the largest chunk the file may contain.
    unsigned char chunked[8 + 4 + 8 + 10] = {};
    chunked[0] = 1, chunked[4] = 4;  // chunk 1, 4 bytes
    std::memcpy(chunked + 8, "bark", 4);
    chunked[12] = 2, chunked[16] = 10;  // chunk 2, 10 bytes
    std::memcpy(chunked + 20, "leaf-green", 10);
    VyFile chunks;
    chunks.OpenMemory(chunked, sizeof chunked, false);
    char buffer[16] = {};  // large enough for either chunk
    chunks.GetChunk(2, buffer, true);
    std::printf("chunk 2: %.10s\n", buffer);
    chunks.CloseFile();

    // Copies: a copy of an open VyFile shares its storage, and both
    // destructors close it, so an open VyFile is never copied; hand it on by
    // reference or pointer. A closed VyFile copies harmlessly.
    VyFile original;
    original.OpenMemory(const_cast<char*>("shared"), 6, true);
    char word[7] = {};
    ReadSix(original, word);
    std::printf("read through a reference: %s\n", word);
    original.CloseFile();
    VyFile closedCopy = original;
    std::printf("a copy of a closed file is closed: %s\n", closedCopy.IsOpen() ? "no" : "yes");
    return 0;
}
