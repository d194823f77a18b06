/*
 * Writes and removes the keys under the classes root that make the library an in-process class.
 * These are the program ids with and without version, the class id's key with its server path and
 * threading model, and the type library with its one interface. Writing stops at the first failed
 * value. Removal takes each tree apart by a recursive walk that gives up on a subkey it cannot
 * delete.
 */
#include "registration.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace kalv::lib {

using reg::Root;

namespace {

// The automation code for a type library that cannot be loaded, returned here when the library
// file is not readable.
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string join(const std::string& parent, const std::string& name) {
    // An empty parent means a top-level key, so ("", "Kalvlib4.Kalvlib4") gives
    // "Kalvlib4.Kalvlib4" and ("CLSID", id) gives "CLSID\" followed by the id.
    return parent.empty() ? name : parent + "\\" + name;
}

}  // namespace

// The type library lives inside the library file; registering it records where it is and
// what it describes, as the system's type-library registration does.
HRESULT RegisterTypeLibrary(reg::Registry& registry, const com::GUID& libid,
                            const std::string& description, const com::IID& iid,
                            const std::string& interfaceName, const std::string& typeLibraryPath,
                            const std::string& libraryFile) {
    // The library file must be readable by this process before any key is written; otherwise
    // nothing is registered.
    if (::access(libraryFile.c_str(), R_OK) != 0) return TYPE_E_CANTLOADLIBRARY;
    const std::string lib = "TypeLib\\" + com::guidToString(libid) + "\\1.0";
    const std::string iface = "Interface\\" + com::guidToString(iid);
    const struct {
        std::string key, name, data;
    } values[] = {
        {lib, "", description},
        {lib + "\\0\\win32", "", typeLibraryPath},
        {lib + "\\FLAGS", "", "0"},
        {lib + "\\HELPDIR", "", ""},
        {iface, "", interfaceName},
        {iface + "\\ProxyStubClsid32", "", "{00020424-0000-0000-C000-000000000046}"},
        {iface + "\\TypeLib", "", com::guidToString(libid)},
        {iface + "\\TypeLib", "Version", "1.0"},
    };
    // Values are written in table order, and the first failed write returns its own code, leaving
    // the values already written in place.
    for (const auto& v : values)
        if (HRESULT hr = registry.setValue(Root::ClassesRoot, v.key, v.name, v.data);
            com::FAILED(hr))
            return hr;
    return com::S_OK;
}

HRESULT RegisterClassKeys(reg::Registry& registry, const std::string& progId,
                          const std::string& version, const std::string& description,
                          const std::string& threadingModel, const com::CLSID& clsid,
                          const com::GUID& libid, const std::string& libraryPath) {
    // For "Kalvlib4.Kalvlib4" and "1.0" this gives "Kalvlib4.Kalvlib4.1.0", the id that CurVer and
    // the class's ProgID both name.
    const std::string versioned = progId + "." + version;
    const std::string clsidText = com::guidToString(clsid);
    const std::string classKey = "CLSID\\" + clsidText;
    const struct {
        std::string key, name, data;
    } steps[] = {
        {progId, "", description},
        {progId + "\\CLSID", "", clsidText},
        {progId + "\\CurVer", "", versioned},
        {versioned, "", description},
        {versioned + "\\CLSID", "", clsidText},
        {classKey, "", description},
        {classKey + "\\ProgID", "", versioned},
        {classKey + "\\VersionIndependentProgID", "", progId},
        {classKey + "\\TypeLib", "", com::guidToString(libid)},
        {classKey + "\\InprocServer32", "", libraryPath},
        {classKey + "\\InprocServer32", "ThreadingModel", threadingModel},
    };
    // Each value loses its trailing blanks before it is written; a failed write stops the loop and
    // becomes E_FAIL, whatever code the registry gave.
    for (const auto& s : steps)
        if (com::FAILED(registry.setValue(Root::ClassesRoot, s.key, s.name, trimRight(s.data))))
            return com::E_FAIL;
    return com::S_OK;
}

void DeleteKeyTree(reg::Registry& registry, const std::string& parent, const std::string& name) {
    const std::string key = join(parent, name);
    // Each pass removes one subtree; a subtree that survives its pass cannot be removed, and
    // the walk stops rather than finding it again forever.
    std::optional<std::string> previous;
    // Children go before their key: while the key exists, its first subkey is removed, and once
    // none is left the key itself is deleted.
    while (registry.keyExists(Root::ClassesRoot, key)) {
        auto first = registry.enumSubkey(Root::ClassesRoot, key, 0);
        if (!first) {
            registry.deleteKey(Root::ClassesRoot, key);
            return;
        }
        // The same first subkey coming back means its removal failed, so the walk ends here and
        // leaves this key and that subkey in place.
        if (previous && *previous == *first) return;
        DeleteKeyTree(registry, key, *first);
        previous = first;
    }
}

HRESULT UnregisterClassKeys(reg::Registry& registry, const std::string& progId,
                            const std::string& version, const com::CLSID& clsid) {
    DeleteKeyTree(registry, "", progId);
    DeleteKeyTree(registry, "", progId + "." + version);
    // By now both program-id trees are already gone; without a CLSID key there is no class key to
    // remove, and the failure is reported.
    if (!registry.keyExists(Root::ClassesRoot, "CLSID")) return com::E_FAIL;
    DeleteKeyTree(registry, "CLSID", com::guidToString(clsid));
    return com::S_OK;
}

bool RegistrablePath(const std::string& libraryPath) {
    // PATH_MAX counts the ending zero, so the longest accepted path is PATH_MAX - 1 bytes.
    return !libraryPath.empty() && libraryPath.size() < PATH_MAX;
}

HRESULT RegisterServer(reg::Registry& registry, const std::string& libraryPath) {
    // An unregistrable path or a failed class-key write gives SELFREG_E_CLASS, and the type
    // library is not attempted; some class keys may already be written.
    if (!RegistrablePath(libraryPath)) return com::SELFREG_E_CLASS;
    if (com::FAILED(RegisterClassKeys(registry, "Kalvlib4.Kalvlib4", "1.0", "Kalvlib4 Class",
                                      "APARTMENT", CLSID_Kalvlib4, LIBID_Kalvlib4Lib, libraryPath)))
        return com::SELFREG_E_CLASS;
    // The type library is resource 1 inside the library file.
    return RegisterTypeLibrary(registry, LIBID_Kalvlib4Lib, "Kalvlib4 1.0 Type Library",
                               IID_IKalvlib4, "IKalvlib4", trimRight(libraryPath) + "/1",
                               libraryPath);
}

HRESULT UnregisterServer(reg::Registry& registry) {
    HRESULT classKeys = UnregisterClassKeys(registry, "Kalvlib4.Kalvlib4", "1.0", CLSID_Kalvlib4);
    // The type-library tree is removed whatever happened to the class keys, and its outcome never
    // changes the result; only a missing CLSID key gives SELFREG_E_CLASS.
    DeleteKeyTree(registry, "", "TYPELIB\\" + com::guidToString(LIBID_Kalvlib4Lib));
    return com::FAILED(classKeys) ? com::SELFREG_E_CLASS : com::S_OK;
}

}  // namespace kalv::lib
