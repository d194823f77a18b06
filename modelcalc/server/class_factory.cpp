// The class factory, shared by the whole process, and the server lock count.
#include <atomic>
#include <mutex>

#include "component_state.h"

namespace kalv::modelcalc {

namespace {

std::atomic<std::int32_t> serverLocks{0};
std::mutex factoryMutex;

class ModelCalcClassFactory final : public com::IClassFactory {
  public:
    HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (!result) return com::E_POINTER;
        if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
            *result = static_cast<com::IClassFactory*>(this);
            AddRef();
            return com::S_OK;
        }
        *result = nullptr;
        return com::E_NOINTERFACE;
    }
    com::ULONG AddRef() override { return static_cast<com::ULONG>(++references_); }
    com::ULONG Release() override;

    HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** result) override {
        if (!result) return com::E_POINTER;
        *result = nullptr;
        if (outer) return com::CLASS_E_NOAGGREGATION;
        return createModelCalcObject(iid, result);
    }
    HRESULT LockServer(std::int32_t lock) override {
        if (lock & 1)
            ServerLock();
        else
            ServerUnlock();
        return com::S_OK;
    }

    std::atomic<std::int32_t> references_{1};  // the library's own reference
};

ModelCalcClassFactory* factory = nullptr;

com::ULONG ModelCalcClassFactory::Release() {
    std::lock_guard lock(factoryMutex);
    std::int32_t count = --references_;
    if (count == 0) {
        if (factory == this) factory = nullptr;
        delete this;
    }
    return static_cast<com::ULONG>(count);
}

}  // namespace

std::int32_t ServerLock() { return ++serverLocks; }
std::int32_t ServerUnlock() { return --serverLocks; }
std::int32_t serverLockCount() { return serverLocks.load(); }

HRESULT getClassFactory(const com::CLSID& clsid, const com::IID& iid, void** result) {
    if (!result) return com::E_POINTER;
    *result = nullptr;
    if (iid != com::IID_IClassFactory && iid != com::IID_IUnknown) return com::E_NOINTERFACE;
    if (clsid != CLSID_ModelCalcLib) return com::CLASS_E_CLASSNOTAVAILABLE;
    std::lock_guard lock(factoryMutex);
    if (!factory) factory = new ModelCalcClassFactory();
    factory->references_++;
    *result = static_cast<com::IClassFactory*>(factory);
    return com::S_OK;
}

void releaseClassFactory() {
    if (factory) factory->Release();
}

}  // namespace kalv::modelcalc
