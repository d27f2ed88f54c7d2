// Archives: create, store objects in every format, read them back, list,
// rename, delete, store many objects in one batch, and share archives
// through the archive manager.
#include <VyFileEngine/VyFileEngine.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* FormatName(unsigned flags) {
    if (flags & VyEntryDirectory) return "directory";
    const bool encrypted = (flags & VyFormatEncrypted) != 0;
    if (flags & VyFormatHuffman) return encrypted ? "huffman+encrypted" : "huffman";
    if (flags & VyFormatLZJ) return encrypted ? "lzj+encrypted" : "lzj";
    return encrypted ? "plain+encrypted" : "plain";
}

// Reads an object whole; the block comes from the library and goes back
// with _VyFE_Free.
std::string ReadObject(VyArchive& archive, const char* name, const char* password) {
    void* data = nullptr;
    const unsigned size = archive.GetFileData(name, &data, password, true);
    if (data == nullptr) return "(unreadable)";
    std::string text(static_cast<const char*>(data), size);
    _VyFE_Free(data);
    return text;
}

void List(VyArchive& archive) {
    char path[512];  // GetFilePath writes up to 512 bytes
    for (VyArchive::Iterator it = archive.BeginIterator(); it != archive.EndIterator(); ++it) {
        if (it->IsPlaceholder()) continue;
        std::printf("  %-26s %-18s %u bytes\n", archive.GetFilePath(*it, path), FormatName(it->flags), it->decodedSize);
    }
}

}  // namespace

int main() {
    std::remove("forest.vya");
    std::string leaves;
    while (leaves.size() < 2000) leaves += "green leaf, brown bark; ";
    leaves.resize(2000);
    const char* note = "the oak is the oldest tree";

    // Open creates a missing archive file (an empty 83-byte archive).
    VyArchive archive;
    if (archive.Open("forest.vya") != VyResultOk) return 1;
    std::printf("opened forest.vya: %u objects, %u bytes\n", archive.GetNumFiles(), archive.GetSize());

    // Every WriteFile rewrites the archive on disk. Paths use '/' or '\';
    // directories are made as needed.
    archive.WriteFile("notes/oak.txt", nullptr, note, static_cast<unsigned>(std::strlen(note)), 0);
    archive.WriteFile("leaves/huffman.bin", nullptr, leaves.data(), 2000, VyFormatHuffman);
    archive.WriteFile("leaves/lzj.bin", nullptr, leaves.data(), 2000, VyFormatLZJ);
    archive.WriteFile("secret.txt", "birch", note, static_cast<unsigned>(std::strlen(note)),
                      VyFormatLZJ | VyFormatEncrypted);
    std::printf("after four writes:\n");
    List(archive);

    std::printf("oak.txt: %s\n", ReadObject(archive, "notes/oak.txt", nullptr).c_str());
    std::printf("secret.txt with the password: %s\n", ReadObject(archive, "secret.txt", "birch").c_str());
    std::printf("lzj.bin decodes to %zu bytes\n", ReadObject(archive, "leaves\\lzj.bin", nullptr).size());

    // The same objects through VyFile, by archived name: the archive file,
    // a backslash, the object path, and "?password" when encrypted.
    VyFile file;
    if (file.OpenFile("forest.vya\\secret.txt?birch", VyFileModeRead) == VyResultOk) {
        char first[8] = {};
        file.Read(first, 7);
        std::printf("VyFile on forest.vya\\secret.txt: %s... (%u bytes)\n", first, file.GetSize());
        file.CloseFile();
    }

    // Rename takes the entry; Delete takes the path.
    archive.RenameFile(archive.FindFile("notes/oak.txt", true), "notes/quercus.txt");
    archive.DeleteFile("leaves/huffman.bin");
    std::printf("after rename and delete:\n");
    List(archive);

    // Many objects: one batch, one rewrite at FinishBatchSave.
    archive.BeginBatchSave();
    for (int i = 1; i <= 50; ++i) {
        const std::string name = "rings/ring" + std::to_string(i) + ".txt";
        const std::string content = "ring " + std::to_string(i);
        archive.WriteFile(name.c_str(), nullptr, content.data(), static_cast<unsigned>(content.size()), 0);
    }
    if (archive.FinishBatchSave() != VyResultOk) return 1;
    std::printf("after the batch: %u objects; ring42: %s\n", archive.GetNumFiles(),
                ReadObject(archive, "rings/ring42.txt", nullptr).c_str());
    archive.Close();

    // The archive manager opens each archive file once per process and
    // shares it; every OpenArchive is matched by one CloseArchive. Names are
    // compared as written (after '/' became '\'): "forest.vya" and
    // "./forest.vya" would be two archives over one file.
    VyArchiveManager& manager = VyArchiveManager::Instance();
    VyArchive* first = manager.OpenArchive("forest.vya");
    VyArchive* second = manager.OpenArchive("forest.vya");
    std::printf("manager: same archive %s, %u users, %u open\n", first == second ? "yes" : "no",
                manager.GetRefCount(first), manager.GetOpenCount());
    manager.CloseArchive(second);
    manager.CloseArchive(first);
    std::printf("manager after closing both: %u open\n", manager.GetOpenCount());
    return 0;
}
