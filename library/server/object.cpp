// The library object: IUnknown's operations, then the 22 methods, each of which hands its
// arguments to the one entry routine; and the status of the report files its calls wrote.
#include <memory>

#include "entry.h"
#include "report_status_answer.h"
#include "server_state.h"

namespace kalv::lib {

namespace {

#define KALV_ARGPTR_S(n) static_cast<void*>(n)
#define KALV_ARGPTR_I(n) static_cast<void*>(n)
#define KALV_ARGPTR_D(n) static_cast<void*>(n)
#define KALV_ARGPTR_R(n, ...) static_cast<void*>(n)
#define KALV_ARGPTR_N(n, ...) static_cast<void*>(n)

class Kalvlib4Object final : public IKalvlib4, public ReportStatusAnswer {
  public:
    explicit Kalvlib4Object(std::unique_ptr<Kalvlib4InstanceData> data)
        : instanceData_(std::move(data)) {}

    HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (!result) return com::E_POINTER;
        *result = nullptr;
        if (iid == com::IID_IUnknown || iid == IID_IKalvlib4) {
            *result = static_cast<IKalvlib4*>(this);
        } else if (iid == IID_IReportStatus) {
            *result = static_cast<IReportStatus*>(this);
        } else {
            return com::E_NOINTERFACE;
        }
        AddRef();
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references_; }
    com::ULONG Release() override {
        com::ULONG count = --references_;
        if (count == 0) destroy();
        return count;
    }

#define KALV_METHOD(index, name, params)                            \
    HRESULT name(KALV_FOR_EACH(KALV_DECL_, params)) override {      \
        void* const args[] = {KALV_FOR_EACH(KALV_ARGPTR_, params)}; \
        return runEntry(MethodId::name, args);                      \
    }
#include "kalvlib4/methods.def"
#undef KALV_METHOD

  private:
    void destroy() {
        TerminateInstance(instanceData_.get());
        delete this;  // the object owns itself once handed out as an interface
        ServerUnlock();
    }
    ~Kalvlib4Object() = default;

    std::unique_ptr<Kalvlib4InstanceData> instanceData_;
    com::ULONG references_ = 1;  // apartment-threaded: one thread uses each object
};

}  // namespace

HRESULT createKalvlib4Object(const com::IID& iid, void** result) {
    if (iid != com::IID_IUnknown && iid != IID_IKalvlib4) return com::E_NOINTERFACE;
    auto data = std::make_unique<Kalvlib4InstanceData>();
    if (int failure = InitializeInstance(data.get()); failure != 0) return failure;
    // The object owns itself from here on: its last Release destroys it.
    auto* object = new Kalvlib4Object(std::move(data));
    ServerLock();
    *result = static_cast<IKalvlib4*>(object);
    return com::S_OK;
}

}  // namespace kalv::lib
