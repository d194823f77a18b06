// Self-registration of the class and its type library in the registry.
#pragma once

#include <string>

#include "kalv/platform/registry.h"
#include "kalvlib4/kalvlib4.h"

namespace kalv::lib {

HRESULT RegisterClassKeys(reg::Registry& registry, const std::string& progId,
                          const std::string& version, const std::string& description,
                          const std::string& threadingModel, const com::CLSID& clsid,
                          const com::GUID& libid, const std::string& libraryPath);
// Records the type library inside a library file and the one interface it describes.
HRESULT RegisterTypeLibrary(reg::Registry& registry, const com::GUID& libid,
                            const std::string& description, const com::IID& iid,
                            const std::string& interfaceName, const std::string& typeLibraryPath,
                            const std::string& libraryFile);
HRESULT UnregisterClassKeys(reg::Registry& registry, const std::string& progId,
                            const std::string& version, const com::CLSID& clsid);
// Deletes the key with everything below it. Always reports success; a subkey that cannot be
// deleted or enumerated ends the walk instead of being tried again and again.
void DeleteKeyTree(reg::Registry& registry, const std::string& parent, const std::string& name);

// Whether a library path can be registered: not empty, and no longer than a path the system
// accepts (PATH_MAX bytes with its ending zero). The registry file stores any such path.
bool RegistrablePath(const std::string& libraryPath);

HRESULT RegisterServer(reg::Registry& registry, const std::string& libraryPath);
HRESULT UnregisterServer(reg::Registry& registry);

}  // namespace kalv::lib
