// Registers or unregisters an in-process server by calling its own DllRegisterServer or
// DllUnregisterServer: kalv-regsvr [-u] LIBRARY
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kalv/platform/create_instance.h"
#include "kalv/platform/own_library.h"
#include "kalv/platform/registry.h"

int main(int argc, char** argv) {
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 || std::strcmp(argv[i], "/u") == 0)
            unregister = true;
        else if (!library)
            library = argv[i];
        else
            library = nullptr, i = argc;
    }
    if (!library) {
        std::fprintf(stderr, "usage: kalv-regsvr [-u] LIBRARY\n");
        return 2;
    }
    std::error_code ec;
    std::string path = std::filesystem::absolute(library, ec).string();
    const kalv::paths::LoadedLibrary loaded =
        kalv::paths::LoadOwnLibrary(path, RTLD_NOW | RTLD_LOCAL);
    if (!loaded.ok()) {
        std::fprintf(stderr, "kalv-regsvr: cannot load %s: %s\n", path.c_str(),
                     kalv::paths::WhyNotLoaded(loaded).c_str());
        return 1;
    }
    void* handle = loaded.handle;
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<kalv::com::DllRegisterServerFn>(::dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "kalv-regsvr: %s does not export %s\n", path.c_str(), entry);
        return 1;
    }
    kalv::com::HRESULT hr = fn();
    if (kalv::com::FAILED(hr)) {
        // The library changed the registry with its own copy of the registry's code: why the
        // change was refused is found again here, as the library found it.
        kalv::reg::Registry registry;
        const std::string why = registry.whyChangesAreRefused();
        std::fprintf(stderr, "kalv-regsvr: %s failed with 0x%08X%s%s\n", entry,
                     static_cast<unsigned>(hr), why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, path.c_str());
    return 0;
}
