#pragma once
// Archive side of the path functions: answered by the archive manager.

// True when the archive at archivePath can be obtained and holds an entry
// (object or directory) at object.
bool VyArchivedObjectExists(char* archivePath, char* object);
