#pragma once
// Names reach the terminal from archives and file systems, and an archive can
// hold names with escape sequences or line feeds that would act on the
// terminal or forge output lines. Everything that prints a name (or a message
// holding one) passes it through ShownName.
#include <string>
#include <string_view>

namespace vyarc {

// Control characters (bytes below 0x20 and 0x7F) become \t, \n, \r, \e or
// \xHH. In a name that needs such an escape every backslash is doubled too,
// so the escaped form reads back without doubt; names without control
// characters come back unchanged.
std::string ShownName(std::string_view name);

}  // namespace vyarc
