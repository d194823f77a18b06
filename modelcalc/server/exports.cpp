// The component library's exported entry points, and the release of its class factory when
// it is unloaded.
#include <string>

#include "kalv/platform/own_library.h"

#include "component_state.h"

namespace {

// The full path of this library's own file.
std::string libraryPath() {
    return kalv::paths::LibraryFileOf(reinterpret_cast<const void*>(&libraryPath));
}

__attribute__((destructor)) void onUnload() { kalv::modelcalc::releaseClassFactory(); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) kalv::com::HRESULT DllCanUnloadNow() {
    return kalv::modelcalc::serverLockCount() > 0 ? kalv::com::S_FALSE : kalv::com::S_OK;
}

__attribute__((visibility("default"))) kalv::com::HRESULT DllGetClassObject(
    const kalv::com::CLSID& clsid, const kalv::com::IID& iid, void** result) {
    return kalv::modelcalc::getClassFactory(clsid, iid, result);
}

__attribute__((visibility("default"))) kalv::com::HRESULT DllRegisterServer() {
    kalv::reg::Registry registry;
    return kalv::modelcalc::RegisterServer(registry, libraryPath());
}

__attribute__((visibility("default"))) kalv::com::HRESULT DllUnregisterServer() {
    kalv::reg::Registry registry;
    return kalv::modelcalc::UnregisterServer(registry);
}
}
