#pragma once
// Names shown in the log book never carry a password: an archived name
// "pack.vya\a.txt?secret" is shown as "pack.vya\a.txt".
#include <string>

class VyLogSafeName {
public:
    explicit VyLogSafeName(const char* name);
    const char* c_str() const { return m_text.c_str(); }

private:
    std::string m_text;
};
