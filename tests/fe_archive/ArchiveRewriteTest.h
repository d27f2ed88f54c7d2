// The fixture of the rewrite and batch tests.
#pragma once

#include "ArchiveTestSupport.h"

namespace archivetest {

class ArchiveRewriteTest : public ArchiveTest {
protected:
    size_t Rewrites() { return CountInLog("INFO: Schreibe Archiv '"); }
    bool Exists(const std::string& name) { return std::filesystem::exists(Native(name)); }
    // Work files of an archive: "<archive>.tmp.<unique>" and the batch file.
    size_t WorkFilesOf(const std::string& archive) {
        size_t count = 0;
        for (const auto& item :
             std::filesystem::directory_iterator(std::filesystem::path(Native(archive)).parent_path()))
            if (item.path().filename().string().rfind(archive + ".tmp", 0) == 0) ++count;
        return count;
    }
};

}  // namespace archivetest
