// A model-calculation component of the tests' own that the QFIVE run gets instead of the real
// one: it records every creation, call (each argument's shape and content as passed) and
// release, refuses arrays of another shape than the interface's as the real one does, answers
// with what a test's script puts into the arguments, and writes a one-line report into
// "output.res" of the current directory when the call asks for the report.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_kalvlib4.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/method_table.h"
#include "run/qfive_model_calc.h"

namespace kalv::test {

// The arguments of a call as a test's script sees them: it may set what the component returns.
class ModelCalcCallArgs {
  public:
    ModelCalcCallArgs(const modelcalc::MethodSpec& spec, void* const* args)
        : spec_(spec), args_(args) {}
    std::int32_t& integer(const std::string& name) {
        return *static_cast<std::int32_t*>(slot(name));
    }
    // An array's elements, first index fastest.
    std::span<double> reals(const std::string& name) { return elements<double>(name); }
    std::span<std::int32_t> integers(const std::string& name) {
        return elements<std::int32_t>(name);
    }

  private:
    template <class T>
    std::span<T> elements(const std::string& name) {
        com::SAFEARRAY* a = *static_cast<com::SAFEARRAY**>(slot(name));
        return {static_cast<T*>(a->pvData), a->storage.size() / sizeof(T)};
    }
    void* slot(const std::string& name) {
        const int i = spec_.indexOf(name);
        if (i < 0) throw std::out_of_range("no argument " + name);
        return args_[i];
    }
    const modelcalc::MethodSpec& spec_;
    void* const* args_;
};

struct FakeModelCalcLog {
    // "create", a method's name for each call, "release" when the last reference goes.
    std::vector<std::string> events;
    std::vector<RecordedCall> calls;
    // What a method answers, by method name; without a script only IERROR is set (to 0).
    std::map<std::string, std::function<void(ModelCalcCallArgs&)>> scripts;
    com::HRESULT createResult = com::S_OK;
    com::HRESULT callResult = com::S_OK;

    const RecordedCall& lastCall() const {
        if (calls.empty()) throw std::out_of_range("no call");
        return calls.back();
    }
};

#define KALV_FAKE_MC_PTR_S(n) static_cast<void*>(n)
#define KALV_FAKE_MC_PTR_I(n) static_cast<void*>(n)
#define KALV_FAKE_MC_PTR_D(n) static_cast<void*>(n)
#define KALV_FAKE_MC_PTR_R(n, ...) static_cast<void*>(n)
#define KALV_FAKE_MC_PTR_N(n, ...) static_cast<void*>(n)

class FakeModelCalcObject final : public modelcalc::IModelCalcLib {
  public:
    explicit FakeModelCalcObject(FakeModelCalcLog& log) : log_(log) {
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
        void* args[] = {KALV_FOR_EACH(KALV_FAKE_MC_PTR_, params)};             \
        return invoke(modelcalc::methodSpec(modelcalc::MethodId::name), args); \
    }
#define KALV_RESERVED(slot) \
    com::HRESULT Reserved##slot() override { return com::E_NOTIMPL; }
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED

  private:
    ~FakeModelCalcObject() = default;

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

        ModelCalcCallArgs callArgs(spec, args);
        callArgs.integer("IERROR") = 0;
        if (auto it = log_.scripts.find(std::string(spec.name)); it != log_.scripts.end())
            it->second(callArgs);
        if (callArgs.integer("IOPENF") != 0) {
            std::ofstream("output.res") << "Report of the fake " << spec.name << "\n";
        }
        return com::S_OK;
    }

    FakeModelCalcLog& log_;
    com::ULONG references_ = 1;
};

#undef KALV_FAKE_MC_PTR_S
#undef KALV_FAKE_MC_PTR_I
#undef KALV_FAKE_MC_PTR_D
#undef KALV_FAKE_MC_PTR_R
#undef KALV_FAKE_MC_PTR_N

// Makes the QFIVE run create fakes for the scope; the log records them all.
class FakeModelCalc {
  public:
    FakeModelCalc() {
        previous_ = app::qfive::SetModelCalcFactory([this](void** object) -> com::HRESULT {
            if (com::FAILED(log.createResult)) return log.createResult;
            *object = static_cast<modelcalc::IModelCalcLib*>(new FakeModelCalcObject(log));
            return com::S_OK;
        });
    }
    ~FakeModelCalc() { app::qfive::SetModelCalcFactory(std::move(previous_)); }
    FakeModelCalc(const FakeModelCalc&) = delete;
    FakeModelCalc& operator=(const FakeModelCalc&) = delete;

    void script(const std::string& method, std::function<void(ModelCalcCallArgs&)> answer) {
        log.scripts[method] = std::move(answer);
    }

    FakeModelCalcLog log;

  private:
    app::qfive::ModelCalcFactory previous_;
};

}  // namespace kalv::test
