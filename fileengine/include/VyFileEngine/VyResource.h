#pragma once
// Module resources: blocks of bytes built into a module and found by name and
// type. Names and types are numbers carried in a pointer (as the Windows
// resource macros do) or zero-terminated texts.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <cstdint>

// Turns a resource number into the pointer form the resource functions take.
#define VYFE_RESOURCE_ID(number) (reinterpret_cast<char*>(static_cast<std::uintptr_t>(number)))

// Registers a block as a resource of the module that contains `anchor` (any
// address inside that module, usually the block itself). Used by the code
// that cmake/EmbedResource.cmake generates; the block must stay valid and is
// writable so that VyFile::CloseFile can store content into it.
VYFE_API void VyFE_RegisterResource(const void* anchor, unsigned name, unsigned type, void* data, unsigned size);

// The module handle of the module containing `address`; null when unknown.
VYFE_API HINSTANCE VyFE_GetModuleOfAddress(const void* address);
// The module handle of the executable.
VYFE_API HINSTANCE VyFE_GetExecutableModule();
