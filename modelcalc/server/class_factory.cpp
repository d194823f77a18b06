// The component's class: the shared in-process server parts, specialised for the model
// calculations.
#include "component_state.h"
#include "kalv/platform/inproc_server.h"

namespace kalv::modelcalc {

namespace {

// Policy for com::InprocServer: the class id, the interfaces offered, object construction and the
// code returned for an interface the factory lacks.
struct ModelCalcServer {
    static const com::CLSID& classId() { return CLSID_ModelCalcLib; }
    // Must list the same identifiers that createModelCalcObject accepts.
    static bool offers(const com::IID& iid) {
        return iid == com::IID_IUnknown || iid == IID_IModelCalcLib;
    }
    static HRESULT createObject(const com::IID& iid, void** result) {
        return createModelCalcObject(iid, result);
    }
    static constexpr HRESULT kNotAFactoryInterface = com::E_NOINTERFACE;
};
using Server = com::InprocServer<ModelCalcServer>;

}  // namespace

// Each created object takes one lock and its last Release drops it; DllCanUnloadNow answers
// S_FALSE while the count is above 0.
std::int32_t ServerLock() { return Server::lock(); }
std::int32_t ServerUnlock() { return Server::unlock(); }
std::int32_t serverLockCount() { return Server::lockCount(); }

HRESULT getClassFactory(const com::CLSID& clsid, const com::IID& iid, void** result) {
    return Server::getClassObject(clsid, iid, result);
}

// Called from the library's unload destructor.
void releaseClassFactory() { Server::releaseFactory(); }

}  // namespace kalv::modelcalc
