// Fuzzes VyFile over memory (chunk search, seeks and reads on the file and on
// a window into it) and the path normaliser on the same bytes.
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t Take32(const std::uint8_t*& data, std::size_t& size) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= static_cast<std::uint32_t>(*data) << (8 * i);
    return value;
}

void Exercise(VyFile& file, std::uint32_t a, std::uint32_t b, std::vector<std::uint8_t>& out) {
    file.GetChunk(a & 0xFF, out.data(), (b & 1) != 0);
    file.Seek(static_cast<int>(b), static_cast<VyVFileSeekOrigin>(a % 4));
    const std::uint32_t left = file.GetSize() - (file.IsEOF() ? file.GetSize() : file.GetCursor());
    if (left > 0) file.Read(out.data(), static_cast<int>(1 + a % left));
    file.Read(out.data(), static_cast<int>(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t a = Take32(data, size);
    const std::uint32_t b = Take32(data, size);
    std::vector<std::uint8_t> content(data, data + size);
    std::vector<std::uint8_t> out(size + 16);

    VyFile file;
    if (file.OpenMemory(content.empty() ? out.data() : content.data(), static_cast<unsigned>(size), (a & 2) != 0) ==
        VyResultOk) {
        Exercise(file, a, b, out);
        VyFile window;
        const unsigned start = size > 0 ? a % (static_cast<unsigned>(size) + 1) : 0;
        const unsigned length = size > start ? b % (static_cast<unsigned>(size) - start + 1) : 0;
        if (window.OpenFile(&file, start, length) == VyResultOk) {
            Exercise(window, b, a, out);
            window.Write("x", 1);  // may grow the window's own copy, never the primary's block
            window.CloseFile();
        }
        file.CloseFile();
    }

    std::vector<char> path(data, data + size);
    path.push_back('\0');
    VyFE_ValidePathSyntax(path.data());
    const std::size_t once = std::strlen(path.data());
    std::vector<char> again(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(once) + 1);
    VyFE_ValidePathSyntax(again.data());
    // An absolute path stays absolute when normalised again.
    if (path[0] == '\\' && again[0] != '\\') __builtin_trap();
    if (std::strlen(again.data()) > once) __builtin_trap();  // normalising never lengthens
    return 0;
}
