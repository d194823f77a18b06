#include "kalv/platform/create_instance.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "kalv/platform/own_library.h"

namespace kalv::com {

namespace {

// Libraries stay loaded for the life of the process, once each, as the system keeps them; one
// that no one but the user or root could have written, and nothing else (the registry notes
// why another was refused).
void* loadLibrary(const reg::Registry& registry, const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    const paths::LoadedLibrary library = paths::LoadOwnLibrary(path, RTLD_NOW | RTLD_LOCAL);
    if (library.refusal) registry.noteLibraryNotLoaded(paths::WhyNotLoaded(library));
    if (!library.ok()) return nullptr;
    loaded[path] = library.handle;
    return library.handle;
}

}  // namespace

HRESULT CoCreateInstance(reg::Registry& registry, const CLSID& clsid, const IID& iid,
                         void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    auto path = registry.getValue(reg::Root::ClassesRoot,
                                  "CLSID\\" + guidToString(clsid) + "\\InprocServer32");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    void* library = loadLibrary(registry, *path);
    if (!library) return CLASS_E_CLASSNOTAVAILABLE;
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(::dlsym(library, "DllGetClassObject"));
    if (!getClassObject) return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory) return FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
    hr = factory->CreateInstance(nullptr, iid, result);
    factory->Release();
    return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** result) {
    reg::Registry registry;
    return CoCreateInstance(registry, clsid, iid, result);
}

}  // namespace kalv::com
