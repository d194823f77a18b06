// Process-wide state of the component's in-process server: the server lock count, the class
// factory and the computations behind the interface's methods.
#pragma once

#include <cstdint>
#include <string>

#include "computation.h"
#include "kalv/platform/registry.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/method_table.h"

namespace kalv::modelcalc {

std::int32_t ServerLock();
std::int32_t ServerUnlock();
std::int32_t serverLockCount();

// Builds a component object (the factory's CreateInstance after its checks).
HRESULT createModelCalcObject(const com::IID& iid, void** result);

// DllGetClassObject's work and the unload of the library.
HRESULT getClassFactory(const com::CLSID& clsid, const com::IID& iid, void** result);
void releaseClassFactory();

// The computation of a method.
lib::ComputationThunk computationOf(MethodId id);

// Self-registration of the class and its type library.
HRESULT RegisterServer(reg::Registry& registry, const std::string& libraryPath);
HRESULT UnregisterServer(reg::Registry& registry);

}  // namespace kalv::modelcalc
