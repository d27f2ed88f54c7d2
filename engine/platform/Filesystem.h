#pragma once
#include <string>

// Folders and the program's own place. Everything the operating system
// provides for these goes through here.
namespace VyE::Platform {

// True when the path names a folder (links followed).
bool IsDirectory(const std::string& path);

// The folder that holds the running program, without a trailing separator;
// empty when the system cannot tell.
std::string ExecutableDirectory();

// Makes the folder the working directory; false when that fails.
bool ChangeWorkingDirectory(const std::string& path);

}  // namespace VyE::Platform
