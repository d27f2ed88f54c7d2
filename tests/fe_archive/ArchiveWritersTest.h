// The fixture of the tests with several writers on one archive.
#pragma once

#include "ArchiveTestSupport.h"

namespace archivetest {

class ArchiveWritersTest : public ArchiveTest {
protected:
    // Opens `name` in a fresh object, as another program would.
    void OpenArchive(VyArchive& archive, const std::string& name) {
        ASSERT_EQ(archive.Open(Lib(name).c_str()), VyResultOk);
    }
    static void Write(VyArchive& archive, const char* object, const Bytes& content) {
        ASSERT_EQ(archive.WriteFile(object, nullptr, content.data(), static_cast<unsigned>(content.size()), 0),
                  VyResultOk);
    }
};

}  // namespace archivetest
