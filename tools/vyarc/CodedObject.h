#pragma once
#include <VyFileEngine/VyArchive.h>

namespace vyarc {

// A coded object that releases its stored bytes unless the archive took them.
struct CodedObject {
    VyStoredObject object;
    CodedObject() = default;
    CodedObject(CodedObject&& other) noexcept : object(other.object) { other.object.data = nullptr; }
    CodedObject& operator=(CodedObject&& other) noexcept {
        if (this != &other) {
            VyFE_ReleaseStoredObject(&object);
            object = other.object;
            other.object.data = nullptr;
        }
        return *this;
    }
    ~CodedObject() { VyFE_ReleaseStoredObject(&object); }
};

}  // namespace vyarc
