#pragma once
// Where the demo reads its textures from. The scene opens them by relative
// names ("textures\BarkOak.bmp"), so the data folder becomes the working
// directory before the scene is built:
//   1. the working directory itself, when it has a textures folder;
//   2. otherwise the folder named by ARBOLITH_DATA, when that is set;
//   3. otherwise share/arbolith beside the program's bin folder (the build
//      tree links build/share/arbolith to assets/).
// When none of them exists the working directory stays, and the texture
// loader reports each missing file as usual.
#include <functional>
#include <string>

constexpr const char* kDataFolderVariable = "ARBOLITH_DATA";
constexpr const char* kInstalledDataFolder = "../share/arbolith";

struct DataFolderFacts {
    std::function<bool(const std::string&)> isDirectory;
    const char* variable;       // value of ARBOLITH_DATA, or null
    std::string programFolder;  // folder of the executable, or empty
};

// The folder to change into, or empty to stay in the working directory.
std::string ChooseDataFolder(const DataFolderFacts& facts);

// Looks at the real environment and changes the working directory.
void EnterDataFolder();
