// A library object of the tests' own that the run procedures get instead of the real one: it
// records every creation, call (with the shape and content of each argument as passed) and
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

#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"
#include "run/library_object.h"

namespace kalv::test {

// The names the interface's parameter lists are written with.
using com::BSTR;
using com::SAFEARRAY;

// One argument as the run procedure passed it.
struct RecordedArg {
    std::string name;
    lib::ParamKind kind = lib::ParamKind::Integer;
    std::u16string text;
    std::int32_t integer = 0;
    double real = 0;
    // Arrays: element count and lower bound of each dimension, and the elements.
    std::vector<com::SafeArrayBound> bounds;
    std::vector<double> reals;
    std::vector<std::int32_t> integers;
};

struct RecordedCall {
    std::string method;
    std::vector<RecordedArg> args;
    // The argument of this name; throws for an unknown name.
    const RecordedArg& arg(const std::string& name) const {
        for (const RecordedArg& a : args)
            if (a.name == name) return a;
        throw std::out_of_range("no argument " + name);
    }
    // Element i (from 1) of a real array argument.
    double element(const std::string& name, std::size_t i) const { return arg(name).reals[i - 1]; }
};

// The arguments of a call as a test's script sees them: it may set what the library returns.
class CallArgs {
  public:
    CallArgs(const lib::MethodSpec& spec, void* const* args) : spec_(spec), args_(args) {}
    std::int32_t& integer(const std::string& name) {
        return *static_cast<std::int32_t*>(slot(name));
    }
    double& real(const std::string& name) { return *static_cast<double*>(slot(name)); }
    // A real array, first index fastest: element i of a one-dimensional array is [i - 1].
    std::span<double> reals(const std::string& name) {
        com::SAFEARRAY* a = *static_cast<com::SAFEARRAY**>(slot(name));
        return {static_cast<double*>(a->pvData), a->storage.size() / sizeof(double)};
    }
    // An integer array, in the same order.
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
    const lib::MethodSpec& spec_;
    void* const* args_;
};

struct FakeLibraryLog {
    // "create", a method's name for each call, "release" when the last reference goes.
    std::vector<std::string> events;
    std::vector<RecordedCall> calls;
    // What a method answers, by method name; without a script only IERROR is set (to 0).
    std::map<std::string, std::function<void(CallArgs&)>> scripts;
    // A failure here makes the creation fail.
    com::HRESULT createResult = com::S_OK;
    // A failure here is every call's result (after recording it).
    com::HRESULT callResult = com::S_OK;
    int liveObjects = 0;

    const RecordedCall& lastCall() const {
        if (calls.empty()) throw std::out_of_range("no call");
        return calls.back();
    }
};

#define KALV_FAKE_PTR_S(n) static_cast<void*>(n)
#define KALV_FAKE_PTR_I(n) static_cast<void*>(n)
#define KALV_FAKE_PTR_D(n) static_cast<void*>(n)
#define KALV_FAKE_PTR_R(n, ...) static_cast<void*>(n)
#define KALV_FAKE_PTR_N(n, ...) static_cast<void*>(n)

class FakeKalvlib4 final : public lib::IKalvlib4 {
  public:
    explicit FakeKalvlib4(FakeLibraryLog& log) : log_(log) {
        log_.events.push_back("create");
        ++log_.liveObjects;
    }

    com::HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (iid != com::IID_IUnknown && iid != app::kIidKalvlib4) {
            *result = nullptr;
            return com::E_NOINTERFACE;
        }
        AddRef();
        *result = static_cast<lib::IKalvlib4*>(this);
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references_; }
    com::ULONG Release() override {
        const com::ULONG left = --references_;
        if (left == 0) {
            log_.events.push_back("release");
            --log_.liveObjects;
            delete this;
        }
        return left;
    }

#define KALV_METHOD(index, name, params)                            \
    com::HRESULT name(KALV_FOR_EACH(KALV_DECL_, params)) override { \
        void* args[] = {KALV_FOR_EACH(KALV_FAKE_PTR_, params)};     \
        return invoke(lib::methodSpec(lib::MethodId::name), args);  \
    }
#include "kalvlib4/methods.def"
#undef KALV_METHOD

  private:
    ~FakeKalvlib4() = default;

    com::HRESULT invoke(const lib::MethodSpec& spec, void* const* args) {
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

        CallArgs callArgs(spec, args);
        if (spec.indexOf("IERROR") >= 0) callArgs.integer("IERROR") = 0;
        if (auto it = log_.scripts.find(std::string(spec.name)); it != log_.scripts.end())
            it->second(callArgs);
        if (spec.indexOf("IOPENF") >= 0 && callArgs.integer("IOPENF") != 0) {
            std::ofstream("output.res") << "Report of the fake " << spec.name << "\n";
        }
        return com::S_OK;
    }

    FakeLibraryLog& log_;
    com::ULONG references_ = 1;
};

#undef KALV_FAKE_PTR_S
#undef KALV_FAKE_PTR_I
#undef KALV_FAKE_PTR_D
#undef KALV_FAKE_PTR_R
#undef KALV_FAKE_PTR_N

// Makes the run procedures create fakes for the scope; the log records them all.
class FakeLibrary {
  public:
    FakeLibrary() {
        previous_ = app::SetKalvlib4Factory([this](void** object) -> com::HRESULT {
            if (com::FAILED(log.createResult)) return log.createResult;
            *object = static_cast<lib::IKalvlib4*>(new FakeKalvlib4(log));
            return com::S_OK;
        });
    }
    ~FakeLibrary() { app::SetKalvlib4Factory(std::move(previous_)); }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    // What a method answers.
    void script(const std::string& method, std::function<void(CallArgs&)> answer) {
        log.scripts[method] = std::move(answer);
    }

    FakeLibraryLog log;

  private:
    app::Kalvlib4Factory previous_;
};

}  // namespace kalv::test
