// The library's class: the shared in-process server parts, specialised for Kalvlib4.
#include "kalv/platform/inproc_server.h"
#include "server_state.h"

namespace kalv::lib {

namespace {

// Hooks for the shared in-process server template: the class id it serves, the interfaces an
// object offers (IUnknown and IKalvlib4 only), how an object is built, and an error code the
// template takes.
struct Kalvlib4Server {
    static const com::CLSID& classId() { return CLSID_Kalvlib4; }
    static bool offers(const com::IID& iid) {
        return iid == com::IID_IUnknown || iid == IID_IKalvlib4;
    }
    static HRESULT createObject(const com::IID& iid, void** result) {
        return createKalvlib4Object(iid, result);
    }
    static constexpr HRESULT kNotAFactoryInterface = com::E_UNEXPECTED;
};
using Server = com::InprocServer<Kalvlib4Server>;

}  // namespace

std::int32_t ServerLock() { return Server::lock(); }
std::int32_t ServerUnlock() { return Server::unlock(); }
std::int32_t serverLockCount() { return Server::lockCount(); }

// The instance hooks do nothing, so creation always reports 0 (success) and destruction leaves the
// reserved field untouched.
int InitializeInstance(Kalvlib4InstanceData*) { return 0; }
void TerminateInstance(Kalvlib4InstanceData*) {}

HRESULT getClassFactory(const com::CLSID& clsid, const com::IID& iid, void** result) {
    return Server::getClassObject(clsid, iid, result);
}

void releaseClassFactory() { Server::releaseFactory(); }

}  // namespace kalv::lib
