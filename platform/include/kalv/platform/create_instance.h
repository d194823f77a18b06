// Object creation by class identifier: the class's "InprocServer32" path is looked up in the
// registry, the library is loaded with dlopen and its exported DllGetClassObject is asked for
// the class factory, which creates the object.
#pragma once

#include "kalv/platform/com.h"
#include "kalv/platform/registry.h"

namespace kalv::com {

// REGDB_E_CLASSNOTREG when the class is not registered (or the registry cannot be read),
// CLASS_E_CLASSNOTAVAILABLE when the library cannot be loaded or exports no DllGetClassObject,
// otherwise what the factory answers. Only a library that no one but the user or root could
// have written is loaded (paths::LoadOwnLibrary); why another was not, the registry's
// lastRefusal says.
HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** result);
HRESULT CoCreateInstance(reg::Registry& registry, const CLSID& clsid, const IID& iid,
                         void** result);

// The exported entry points of an in-process server.
using DllGetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

}  // namespace kalv::com
