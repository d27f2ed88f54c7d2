/*
 * Makes the folder holding the textures the working directory, trying the working directory, the
 * environment variable and the installed folder beside the executable, in that order.
 */
#include "app/DataFolder.h"

#include "engine/platform/Environment.h"
#include "engine/platform/Filesystem.h"

std::string ChooseDataFolder(const DataFolderFacts& facts) {
    if (facts.isDirectory("textures")) return std::string();
    if (facts.variable != nullptr && facts.variable[0] != '\0')
        return facts.isDirectory(facts.variable) ? std::string(facts.variable) : std::string();
    if (!facts.programFolder.empty()) {
        const std::string installed = facts.programFolder + "/" + kInstalledDataFolder;
        if (facts.isDirectory(installed)) return installed;
    }
    return std::string();
}

void EnterDataFolder() {
    const DataFolderFacts facts{VyE::Platform::IsDirectory, VyE::Platform::GetEnvironmentValue(kDataFolderVariable),
                                VyE::Platform::ExecutableDirectory()};
    const std::string folder = ChooseDataFolder(facts);
    if (!folder.empty()) VyE::Platform::ChangeWorkingDirectory(folder);
}
