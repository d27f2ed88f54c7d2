/*
 * Makes names fit for the terminal by escaping their control characters, and leaves names without
 * any untouched.
 */
#include "ShownName.h"

#include <algorithm>
#include <cstdio>

namespace vyarc {
namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\x1b':
            out += "\\e";
            return;
        case '\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    if (!IsControl(c)) {
        out += c;
        return;
    }
    // Five bytes hold a backslash, 'x', two hex digits and the terminator: byte 0x07 becomes \x07.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += hex;
}

}  // namespace

std::string ShownName(std::string_view name) {
    // Names with no control character skip escaping, so their backslashes stay single.
    if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
    std::string out;
    out.reserve(name.size() + 8);
    for (char c : name) AppendEscaped(out, c);
    return out;
}

}  // namespace vyarc
