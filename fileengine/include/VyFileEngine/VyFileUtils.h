#pragma once
// Path and file helpers. Library paths use backslashes; slashes are accepted
// on input. A path that starts with a separator is absolute.
// An archived name is an archive file path, a backslash, the object's path and
// optionally "?" and a password.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <VyFileEngine/VyResult.h>

// Normalises in place: leading blanks/backslashes removed (a separator in
// the first place keeps one backslash: absolute path), slashes become
// backslashes, runs of backslashes become one, trailing blanks removed.
VYFE_API char* VyFE_ValidePathSyntax(char* path);
// Part after the last backslash; the whole string without one.
VYFE_API char* VyFE_RemoveDir(char* path);
VYFE_API const char* VyFE_RemoveDir(const char* path);
// Cuts after the last backslash (which stays); null if there is none.
VYFE_API char* VyFE_RemoveName(char* path);
// Part after the last point; the whole string without one.
VYFE_API char* VyFE_GetFileNameExtension(char* name);
VYFE_API const char* VyFE_GetFileNameExtension(const char* name);
VYFE_API unsigned VyFE_CountOfChar(char* text, char character);
// Length of a file; 0 when it cannot be opened (or is a directory).
VYFE_API unsigned VyFE_GetFileSize(char* path);
// Length of an open stream; its position is kept.
VYFE_API unsigned VyFE_GetFileSize(VyFileHandle file);
// True for existing files and directories and for existing archived names.
VYFE_API bool VyFE_FileExists(char* path);
// Relative paths resolve against the executable's directory. With create,
// missing directories are made (parents included).
VYFE_API bool VyFE_DirExists(char* path, bool create);
VYFE_API VyResult VyFE_WriteFile(char* path, void* pData, int size);
// Quick test: a backslash somewhere after the first point.
VYFE_API bool VyFE_FileIsArchived(const char* name);
// Splits an archived name in place: *object points to the object path (null
// when no prefix of the name is an existing file), *password (if requested)
// to the text after the last "?".
VYFE_API VyResult VyFE_ExtractFilesetthings(char* pcFileName, char** object, char** password);
