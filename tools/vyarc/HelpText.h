#pragma once
// The texts of "vyarc --help" and "vyarc COMMAND --help".
#include <string>

namespace vyarc {

// Overview for an empty or unknown command, otherwise the command's page.
std::string HelpText(const std::string& command);

}  // namespace vyarc
