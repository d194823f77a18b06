// The component object: IUnknown's operations, then the method table of methods.def; each
// method hands its arguments to the library's entry routine with its own parameter list and
// computation, and the slots without a method answer E_NOTIMPL; and the status of the report
// files its calls wrote.
#include "component_state.h"
#include "entry.h"
#include "report_status_answer.h"

namespace kalv::modelcalc {

namespace {

#define KALV_MC_ARGPTR_S(n) static_cast<void*>(n)
#define KALV_MC_ARGPTR_I(n) static_cast<void*>(n)
#define KALV_MC_ARGPTR_D(n) static_cast<void*>(n)
#define KALV_MC_ARGPTR_R(n, ...) static_cast<void*>(n)
#define KALV_MC_ARGPTR_N(n, ...) static_cast<void*>(n)

class ModelCalcObject final : public IModelCalcLib, public lib::ReportStatusAnswer {
  public:
    HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (!result) return com::E_POINTER;
        *result = nullptr;
        if (iid == com::IID_IUnknown || iid == IID_IModelCalcLib) {
            *result = static_cast<IModelCalcLib*>(this);
        } else if (iid == lib::IID_IReportStatus) {
            *result = static_cast<lib::IReportStatus*>(this);
        } else {
            return com::E_NOINTERFACE;
        }
        AddRef();
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references_; }
    com::ULONG Release() override {
        com::ULONG count = --references_;
        if (count == 0) {
            delete this;  // the object owns itself once handed out as an interface
            ServerUnlock();
        }
        return count;
    }

#define KALV_METHOD(slot, name, plist)                                                         \
    HRESULT name(KALV_FOR_EACH(KALV_MC_DECL_, plist)) override {                               \
        void* const args[] = {KALV_FOR_EACH(KALV_MC_ARGPTR_, plist)};                          \
        return lib::runEntry(methodSpec(MethodId::name).params, computationOf(MethodId::name), \
                             args);                                                            \
    }
#define KALV_RESERVED(slot) \
    HRESULT Reserved##slot() override { return com::E_NOTIMPL; }
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED

  private:
    ~ModelCalcObject() = default;
    com::ULONG references_ = 1;  // apartment-threaded: one thread uses each object
};

}  // namespace

HRESULT createModelCalcObject(const com::IID& iid, void** result) {
    if (iid != com::IID_IUnknown && iid != IID_IModelCalcLib) return com::E_NOINTERFACE;
    // The object owns itself from here on: its last Release destroys it.
    auto* object = new ModelCalcObject();
    ServerLock();
    *result = static_cast<IModelCalcLib*>(object);
    return com::S_OK;
}

}  // namespace kalv::modelcalc
