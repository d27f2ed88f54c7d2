#include "fileengine/util/VyLogSafeName.h"

#include <cstring>

VyLogSafeName::VyLogSafeName(const char* name) {
    if (name == nullptr) {
        m_text = "(null)";
        return;
    }
    // The password is everything after the last question mark.
    const char* mark = std::strrchr(name, '?');
    m_text.assign(name, mark != nullptr ? static_cast<std::size_t>(mark - name) : std::strlen(name));
}
