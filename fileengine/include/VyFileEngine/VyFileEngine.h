#pragma once
// Umbrella header: the whole public interface of VyFileEngine.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyResult.h>
#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyRandom.h>
#include <VyFileEngine/VyHash.h>
