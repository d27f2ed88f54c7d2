#pragma once
// Umbrella header: the whole public interface of VyFileEngine.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyResult.h>
#include <VyFileEngine/VyFormat.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <VyFileEngine/VyFile.h>
#include <VyFileEngine/VyFileUtils.h>
#include <VyFileEngine/VyFileDate.h>
#include <VyFileEngine/VyMessageBox.h>
#include <VyFileEngine/VyResource.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyRandom.h>
#include <VyFileEngine/VyHash.h>
