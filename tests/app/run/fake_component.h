// A model-calculation component of the tests' own that the MATCH and COMBIN runs get instead of
// the real one, in the manner of fake_kalvlib4.h: it records every creation, call (each argument
// as passed) and release, refuses arrays of another shape than the interface's, answers with
// what a test's script puts into the arguments, and writes a one-line report into "output.res"
// when the call asks for the report. Also a writer of model-table files of the layout of
// "MLTQMA.csv".
#pragma once

#include <cstdio>

#include "fake_kalvlib4.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/method_table.h"
#include "run/model_calc_object.h"

namespace kalv::test {

// The arguments of a component call as a test's script sees them.
class ComponentArgs {
  public:
    ComponentArgs(const modelcalc::MethodSpec& spec, void* const* args)
        : spec_(spec), args_(args) {}
    std::int32_t& integer(const std::string& name) {
        return *static_cast<std::int32_t*>(slot(name));
    }
    double& real(const std::string& name) { return *static_cast<double*>(slot(name)); }
    std::span<double> reals(const std::string& name) {
        com::SAFEARRAY* a = *static_cast<com::SAFEARRAY**>(slot(name));
        return {static_cast<double*>(a->pvData), a->storage.size() / sizeof(double)};
    }
    std::span<std::int32_t> integers(const std::string& name) {
        com::SAFEARRAY* a = *static_cast<com::SAFEARRAY**>(slot(name));
        return {static_cast<std::int32_t*>(a->pvData), a->storage.size() / sizeof(std::int32_t)};
    }

  private:
    void* slot(const std::string& name) {
        const int i = spec_.indexOf(name);
        if (i < 0) throw std::out_of_range("no argument " + name);
        return args_[i];
    }
    const modelcalc::MethodSpec& spec_;
    void* const* args_;
};

struct FakeComponentLog {
    // "create", a method's name for each call, "release" when the last reference goes.
    std::vector<std::string> events;
    std::vector<RecordedCall> calls;
    std::map<std::string, std::function<void(ComponentArgs&)>> scripts;
    com::HRESULT createResult = com::S_OK;
    com::HRESULT callResult = com::S_OK;

    const RecordedCall& lastCall() const {
        if (calls.empty()) throw std::out_of_range("no call");
        return calls.back();
    }
};

#define KALV_FAKE_COMPONENT_PTR_S(n) static_cast<void*>(n)
#define KALV_FAKE_COMPONENT_PTR_I(n) static_cast<void*>(n)
#define KALV_FAKE_COMPONENT_PTR_D(n) static_cast<void*>(n)
#define KALV_FAKE_COMPONENT_PTR_R(n, ...) static_cast<void*>(n)
#define KALV_FAKE_COMPONENT_PTR_N(n, ...) static_cast<void*>(n)

class FakeComponentObject final : public modelcalc::IModelCalcLib {
  public:
    explicit FakeComponentObject(FakeComponentLog& log) : log_(log) {
        log_.events.push_back("create");
    }

    com::HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (iid != com::IID_IUnknown && iid != modelcalc::IID_IModelCalcLib) {
            *result = nullptr;
            return com::E_NOINTERFACE;
        }
        AddRef();
        *result = static_cast<modelcalc::IModelCalcLib*>(this);
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references_; }
    com::ULONG Release() override {
        const com::ULONG left = --references_;
        if (left == 0) {
            log_.events.push_back("release");
            delete this;
        }
        return left;
    }

#define KALV_METHOD(slot, name, params)                                        \
    com::HRESULT name(KALV_FOR_EACH(KALV_MC_DECL_, params)) override {         \
        void* args[] = {KALV_FOR_EACH(KALV_FAKE_COMPONENT_PTR_, params)};      \
        return invoke(modelcalc::methodSpec(modelcalc::MethodId::name), args); \
    }
#define KALV_RESERVED(slot) \
    com::HRESULT Reserved##slot() override { return com::E_NOTIMPL; }
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED

  private:
    ~FakeComponentObject() = default;

    com::HRESULT invoke(const modelcalc::MethodSpec& spec, void* const* args) {
        log_.events.emplace_back(spec.name);
        RecordedCall call{std::string(spec.name), {}};
        bool shapesRight = true;
        for (std::size_t i = 0; i < spec.params.size(); ++i) {
            const lib::ParamSpec& p = spec.params[i];
            RecordedArg a;
            a.name = std::string(p.name);
            a.kind = p.kind;
            switch (p.kind) {
                case lib::ParamKind::String: {
                    const com::BSTR s = *static_cast<com::BSTR*>(args[i]);
                    a.text.assign(s ? s : u"", com::SysStringLen(s));
                    break;
                }
                case lib::ParamKind::Integer:
                    a.integer = *static_cast<std::int32_t*>(args[i]);
                    break;
                case lib::ParamKind::Real:
                    a.real = *static_cast<double*>(args[i]);
                    break;
                case lib::ParamKind::RealArray:
                case lib::ParamKind::IntegerArray: {
                    const com::SAFEARRAY* sa = *static_cast<com::SAFEARRAY**>(args[i]);
                    a.bounds = sa->bounds;
                    if (p.kind == lib::ParamKind::RealArray) {
                        const auto* d = static_cast<const double*>(sa->pvData);
                        a.reals.assign(d, d + sa->storage.size() / sizeof(double));
                    } else {
                        const auto* d = static_cast<const std::int32_t*>(sa->pvData);
                        a.integers.assign(d, d + sa->storage.size() / sizeof(std::int32_t));
                    }
                    bool same = sa->cDims == p.rank &&
                                sa->cbElements == (p.kind == lib::ParamKind::RealArray ? 8u : 4u);
                    for (int d = 0; same && d < p.rank; ++d)
                        same = sa->bounds[d].cElements == static_cast<std::uint32_t>(p.extents[d]);
                    shapesRight = shapesRight && same;
                    break;
                }
            }
            call.args.push_back(std::move(a));
        }
        log_.calls.push_back(std::move(call));
        if (!shapesRight) return com::E_INVALIDARG;
        if (com::FAILED(log_.callResult)) return log_.callResult;

        ComponentArgs callArgs(spec, args);
        callArgs.integer("IERROR") = 0;
        if (auto it = log_.scripts.find(std::string(spec.name)); it != log_.scripts.end())
            it->second(callArgs);
        if (callArgs.integer("IOPENF") != 0) {
            std::ofstream("output.res") << "Report of the fake component's " << spec.name << "\n";
        }
        return com::S_OK;
    }

    FakeComponentLog& log_;
    com::ULONG references_ = 1;
};

#undef KALV_FAKE_COMPONENT_PTR_S
#undef KALV_FAKE_COMPONENT_PTR_I
#undef KALV_FAKE_COMPONENT_PTR_D
#undef KALV_FAKE_COMPONENT_PTR_R
#undef KALV_FAKE_COMPONENT_PTR_N

// Makes the run procedures create fakes of the component for the scope.
class FakeComponent {
  public:
    FakeComponent() {
        previous_ = app::SetModelCalcFactory([this](void** object) -> com::HRESULT {
            if (com::FAILED(log.createResult)) return log.createResult;
            *object = static_cast<modelcalc::IModelCalcLib*>(new FakeComponentObject(log));
            return com::S_OK;
        });
    }
    ~FakeComponent() { app::SetModelCalcFactory(std::move(previous_)); }
    FakeComponent(const FakeComponent&) = delete;
    FakeComponent& operator=(const FakeComponent&) = delete;

    void script(const std::string& method, std::function<void(ComponentArgs&)> answer) {
        log.scripts[method] = std::move(answer);
    }

    FakeComponentLog log;

  private:
    app::ModelCalcFactory previous_;
};

// The text of a file of the layout of "MLTQMA.csv" with value(b, s, f, L, k) in each place,
// for `blocks` blocks; lines end with CR LF.
inline std::string ModelTableFileText(int blocks,
                                      const std::function<double(int, int, int, int, int)>& value) {
    std::string text = "A heading, with commas\r\nQuantity,Sex,Family,e(0),0-1\r\n";
    char buffer[64];
    for (int b = 1; b <= blocks; ++b)
        for (int s = 1; s <= 2; ++s)
            for (int f = 1; f <= 9; ++f)
                for (int L = 1; L <= 81; ++L) {
                    text += "nqx,sex,family,level";
                    for (int k = 1; k <= 21; ++k) {
                        std::snprintf(buffer, sizeof buffer, ",%.17g", value(b, s, f, L, k));
                        text += buffer;
                    }
                    text += "\r\n";
                }
    return text;
}

// A value that tells its place: the digits b, s, f, L (two) and k (two).
inline double PlaceValue(int b, int s, int f, int L, int k) {
    return b * 1e7 + s * 1e6 + f * 1e5 + L * 1e2 + k;
}

}  // namespace kalv::test
