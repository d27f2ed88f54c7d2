#pragma once
// Fixtures for the archive tests: a fresh folder per test, a message box
// recorder, raw byte access to archive files and small content makers.
#include <VyFileEngine/VyArchive.h>
#include <VyFileEngine/VyMessageBox.h>

#include "fileengine/archive/VyArchiveFormat.h"
#include "fileengine/vfile/VyLogBook.h"
#include "tests/fe_core/FeTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace archivetest {

using Bytes = std::vector<uint8_t>;

struct MessageBoxLog {
    int okBoxes = 0;
    int questions = 0;
    VyMessageBoxAnswer answer = VyMessageBoxAnswerNo;
    std::string lastText;
};

inline MessageBoxLog& Boxes() {
    static MessageBoxLog log;
    return log;
}

inline VyMessageBoxAnswer RecordBox(const char* text, const char* caption, VyMessageBoxButtons buttons, void*) {
    (void)caption;
    Boxes().lastText = text ? text : "";
    if (buttons == VyMessageBoxOk) {
        ++Boxes().okBoxes;
        return VyMessageBoxAnswerOk;
    }
    ++Boxes().questions;
    return Boxes().answer;
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(random());
    return out;
}

inline Bytes RepetitiveBytes(size_t size) {
    static const char kText[] = "the bark of the old oak tree, the leaves of the birch; ";
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(kText[i % (sizeof kText - 1)]);
    return out;
}

inline Bytes ToBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return Bytes(p, p + size);
}

// Every test works in its own folder (absolute library paths) with a fresh
// log book and a recording message box handler.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        original_ = std::filesystem::current_path();
        folder_ = original_ / "work" / name;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // each test has its own log book: tests may run in parallel processes
        std::filesystem::current_path(folder_);
        Boxes() = MessageBoxLog{};
        VyFE_SetMessageBoxHandler(RecordBox, nullptr);
        fetest::StartLogBook();
    }

    void TearDown() override {
        fetest::StopLogBook();
        VyFE_SetMessageBoxHandler(nullptr, nullptr);
        std::filesystem::current_path(original_);
    }

    // Native path of a file in the test folder.
    std::string Native(const std::string& name) const { return (folder_ / name).string(); }
    // The same as a library path.
    std::string Lib(const std::string& name) const {
        std::string path = Native(name);
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    static std::string LogBook() {
        std::ifstream in("VyFile.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static size_t CountInLog(const std::string& text) {
        const std::string log = LogBook();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    std::filesystem::path original_;
    std::filesystem::path folder_;
};

#if defined(_WIN32)
// Windows has no per-process file size limit to simulate a full disk with.
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() GTEST_SKIP() << "no file size limit (RLIMIT_FSIZE) on Windows"
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long) {}
};
#else
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() static_cast<void>(0)
// While it lives, writes past `bytes` into any file fail as on a full disk
// (SIGXFSZ is ignored, so the write returns an error instead).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};
#endif

// Opens an archive object and hands back its decoded content.
inline Bytes ReadObject(VyArchive& archive, const char* name, const char* password = nullptr, bool verify = true) {
    void* data = nullptr;
    const unsigned size = archive.GetFileData(name, &data, password, verify);
    Bytes out = data != nullptr ? ToBytes(data, size) : Bytes{};
    _VyFE_Free(data);
    return out;
}

// A raw archive image assembled entry by entry, for damaged and hostile files.
struct RawEntry {
    std::string name;
    uint16_t flags = 0;
    uint32_t storedSize = 0, left = 0, right = 0, offset = 0, decodedSize = 0;
};

inline Bytes BuildRawArchive(const std::vector<RawEntry>& rows, uint32_t fileCount, const Bytes& data = {}) {
    using namespace vyfe::archive;
    Bytes out(VyArchiveHeaderSize + rows.size() * VyArchiveEntrySize);
    VyArchiveHeader header{};
    std::memcpy(header.magic, kMagic, 6);
    header.tableSize = static_cast<uint32_t>(rows.size() * VyArchiveEntrySize);
    header.fileCount = fileCount;
    EncodeHeader(header, out.data());
    for (size_t i = 0; i < rows.size(); ++i) {
        VyArchiveDataHeader e{};
        e.flags = rows[i].flags;
        e.storedSize = rows[i].storedSize;
        e.left = rows[i].left;
        e.right = rows[i].right;
        e.offset = rows[i].offset;
        e.decodedSize = rows[i].decodedSize;
        EncodeEntry(e, static_cast<uint32_t>(rows[i].name.size()),
                    out.data() + VyArchiveHeaderSize + i * VyArchiveEntrySize);
    }
    for (const RawEntry& row : rows) out.insert(out.end(), row.name.begin(), row.name.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace archivetest
