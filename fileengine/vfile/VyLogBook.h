#pragma once
// Library-internal side of the log book.

// Writes the closing entry and closes "VyFile.txt"; run when the library is
// unloaded. Logging stays in its current enabled state; a later start opens
// (and truncates) the file again.
void VyLogBookShutdown();
// True while "VyFile.txt" is open.
bool VyLogBookIsOpen();
