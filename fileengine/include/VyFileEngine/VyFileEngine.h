#pragma once
// Umbrella header: the whole public interface of VyFileEngine.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyResult.h>
