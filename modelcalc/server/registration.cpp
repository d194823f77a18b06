// Self-registration: the class keys under its class id and ProgIDs, and its type library,
// with the library's own registration helpers.
#include "component_state.h"
#include "registration.h"

namespace kalv::modelcalc {

namespace {

constexpr const char* kProgId = "ModelCalcLib.ModelCalcLib";
constexpr const char* kVersion = "1.0";

}  // namespace

HRESULT RegisterServer(reg::Registry& registry, const std::string& libraryPath) {
    if (!lib::RegistrablePath(libraryPath)) return com::SELFREG_E_CLASS;
    if (com::FAILED(lib::RegisterClassKeys(registry, kProgId, kVersion, "ModelCalcLib Class",
                                           "APARTMENT", CLSID_ModelCalcLib, LIBID_ModelCalcLib,
                                           libraryPath)))
        return com::SELFREG_E_CLASS;
    // The type library is resource 1 inside the library file.
    return lib::RegisterTypeLibrary(registry, LIBID_ModelCalcLib, "ModelCalcLib 1.0 Type Library",
                                    IID_IModelCalcLib, "IModelCalcLib", libraryPath + "/1",
                                    libraryPath);
}

HRESULT UnregisterServer(reg::Registry& registry) {
    const HRESULT classKeys =
        lib::UnregisterClassKeys(registry, kProgId, kVersion, CLSID_ModelCalcLib);
    lib::DeleteKeyTree(registry, "TypeLib", com::guidToString(LIBID_ModelCalcLib));
    lib::DeleteKeyTree(registry, "Interface", com::guidToString(IID_IModelCalcLib));
    return com::FAILED(classKeys) ? com::SELFREG_E_CLASS : com::S_OK;
}

}  // namespace kalv::modelcalc
