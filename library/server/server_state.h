// Process-wide state of the in-process server: the server lock count and the class factory.
#pragma once

#include <cstdint>

#include "kalvlib4/kalvlib4.h"

namespace kalv::lib {

// The 4-byte field handed to every object's creation and destruction hooks; no method uses it.
struct Kalvlib4InstanceData {
    std::int32_t reserved = 0;
};

std::int32_t ServerLock();
std::int32_t ServerUnlock();
std::int32_t serverLockCount();

int InitializeInstance(Kalvlib4InstanceData* data);
void TerminateInstance(Kalvlib4InstanceData* data);

// Builds a library object (the factory's CreateInstance after its checks).
HRESULT createKalvlib4Object(const com::IID& iid, void** result);

// DllGetClassObject's work and the unload of the library.
HRESULT getClassFactory(const com::CLSID& clsid, const com::IID& iid, void** result);
void releaseClassFactory();

}  // namespace kalv::lib
