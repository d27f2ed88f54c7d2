// Path text helpers: normalising, splitting off the name, directory or
// extension. They work in place on the caller's buffer.
#include <VyFileEngine/VyFileUtils.h>

#include <cstring>

namespace {

bool IsLeadingJunk(char c) { return c == '\\' || c == ' '; }

// The text after the last `mark`, or all of it when there is none.
char* AfterLast(char* text, char mark) {
    if (text == nullptr) return text;
    char* found = std::strrchr(text, mark);
    return found != nullptr ? found + 1 : text;
}

}  // namespace

VYFE_API char* VyFE_ValidePathSyntax(char* path) {
    if (path == nullptr) return path;
    // A separator in the very first place marks an absolute path: it stays,
    // as one backslash, so that normalising a normalised path changes nothing.
    const bool absolute = path[0] == '/' || path[0] == '\\';
    const char* in = path;
    while (IsLeadingJunk(*in) || (absolute && *in == '/')) ++in;
    char* out = path;
    if (absolute) *out++ = '\\';
    // Runs are judged on the caller's text: each character is taken before
    // anything is written, since a slash converted in place would otherwise
    // read as a backslash and swallow the next one.
    char previous = absolute ? '\\' : '\0';
    for (; *in != '\0'; ++in) {
        const char current = *in;
        if (current == '/') {
            *out++ = '\\';  // slashes one at a time: "//" gives two separators
        } else if (current == '\\') {
            if (previous != '\\') *out++ = '\\';  // a run of input backslashes gives one
        } else {
            *out++ = current;
        }
        previous = current;
    }
    while (out > path && out[-1] == ' ') --out;
    *out = '\0';
    return path;
}

VYFE_API char* VyFE_RemoveDir(char* path) { return AfterLast(path, '\\'); }

VYFE_API const char* VyFE_RemoveDir(const char* path) { return VyFE_RemoveDir(const_cast<char*>(path)); }

VYFE_API char* VyFE_RemoveName(char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    char* separator = std::strrchr(path, '\\');
    if (separator == nullptr) return nullptr;
    separator[1] = '\0';
    return path;
}

VYFE_API char* VyFE_GetFileNameExtension(char* name) { return AfterLast(name, '.'); }

VYFE_API const char* VyFE_GetFileNameExtension(const char* name) {
    return VyFE_GetFileNameExtension(const_cast<char*>(name));
}

VYFE_API unsigned VyFE_CountOfChar(char* text, char character) {
    unsigned count = 0;
    if (text == nullptr) return 0;
    for (; *text != '\0'; ++text)
        if (*text == character) ++count;
    return count;
}

VYFE_API bool VyFE_FileIsArchived(const char* name) {
    if (name == nullptr) return false;
    const char* point = std::strchr(name, '.');
    return point != nullptr && std::strchr(point, '\\') != nullptr;
}
