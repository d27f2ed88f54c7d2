// Library load and unload. The library starts with a silent, closed log book
// (static initial state); at unload the log book gets its closing entry.
#include "fileengine/vfile/VyLogBook.h"

namespace {

__attribute__((destructor)) void VyLibraryDetach() { VyLogBookShutdown(); }

}  // namespace
