// The recording core of the tests' stand-ins for the library object (fake_kalvlib4.h) and the
// model-calculation component (fake_component.h): each call is recorded with the shape and
// content of every argument as passed, arrays of another shape than the interface's are refused
// as the real objects refuse them, a test's script answers through the arguments, and a one-line
// report goes into "output.res" of the current directory when the call asks for the report.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"

namespace kalv::test {

// The names the interfaces' parameter lists are written with.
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

// The arguments of a call as a test's script sees them: it may set what the object returns.
class CallArgs {
  public:
    CallArgs(std::span<const lib::ParamSpec> params, void* const* args)
        : params_(params), args_(args) {}
    std::int32_t& integer(const std::string& name) {
        return *static_cast<std::int32_t*>(slot(name));
    }
    double& real(const std::string& name) { return *static_cast<double*>(slot(name)); }
    // A real array, first index fastest: element i of a one-dimensional array is [i - 1].
    std::span<double> reals(const std::string& name) { return elements<double>(name); }
    // An integer array, in the same order.
    std::span<std::int32_t> integers(const std::string& name) {
        return elements<std::int32_t>(name);
    }
    bool has(const std::string& name) const { return index(name) >= 0; }

  private:
    template <class T>
    std::span<T> elements(const std::string& name) {
        com::SAFEARRAY* a = *static_cast<com::SAFEARRAY**>(slot(name));
        return {static_cast<T*>(a->pvData), a->storage.size() / sizeof(T)};
    }
    int index(const std::string& name) const {
        for (std::size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    void* slot(const std::string& name) {
        const int i = index(name);
        if (i < 0) throw std::out_of_range("no argument " + name);
        return args_[i];
    }
    std::span<const lib::ParamSpec> params_;
    void* const* args_;
};

struct CallLog {
    // "create", a method's name for each call, "release" when the last reference goes.
    std::vector<std::string> events;
    std::vector<RecordedCall> calls;
    // What a method answers, by method name; without a script only IERROR is set (to 0).
    std::map<std::string, std::function<void(CallArgs&)>> scripts;
    // A failure here makes the creation fail.
    com::HRESULT createResult = com::S_OK;
    // A failure here is every call's result (after recording it).
    com::HRESULT callResult = com::S_OK;
    // Whether the elements of each array argument are recorded (its shape always is): a test
    // that reads none of them leaves them out, since copying the model table that every MATCHX
    // call passes costs more than the run itself.
    bool keepArrayElements = true;
    int liveObjects = 0;

    const RecordedCall& lastCall() const {
        if (calls.empty()) throw std::out_of_range("no call");
        return calls.back();
    }
    // The calls of one method.
    std::vector<const RecordedCall*> callsOf(const std::string& method) const {
        std::vector<const RecordedCall*> found;
        for (const RecordedCall& c : calls)
            if (c.method == method) found.push_back(&c);
        return found;
    }
    // Creations, calls and releases only, for a fresh start.
    void clear() {
        events.clear();
        calls.clear();
    }
};

// Records a call and answers it; the report line reads `reportOf` followed by the method's name.
inline com::HRESULT answerCall(CallLog& log, std::string_view method,
                               std::span<const lib::ParamSpec> params, void* const* args,
                               std::string_view reportOf) {
    log.events.emplace_back(method);
    RecordedCall call{std::string(method), {}};
    bool shapesRight = true;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const lib::ParamSpec& p = params[i];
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
                const bool real = p.kind == lib::ParamKind::RealArray;
                if (log.keepArrayElements) {
                    if (real) {
                        const auto* d = static_cast<const double*>(sa->pvData);
                        a.reals.assign(d, d + sa->storage.size() / sizeof(double));
                    } else {
                        const auto* d = static_cast<const std::int32_t*>(sa->pvData);
                        a.integers.assign(d, d + sa->storage.size() / sizeof(std::int32_t));
                    }
                }
                bool same = sa->cDims == p.rank && sa->cbElements == (real ? 8u : 4u);
                for (int d = 0; same && d < p.rank; ++d)
                    same = sa->bounds[d].cElements == static_cast<std::uint32_t>(p.extents[d]);
                shapesRight = shapesRight && same;
                break;
            }
        }
        call.args.push_back(std::move(a));
    }
    log.calls.push_back(std::move(call));
    if (!shapesRight) return com::E_INVALIDARG;
    if (com::FAILED(log.callResult)) return log.callResult;

    CallArgs script(params, args);
    if (script.has("IERROR")) script.integer("IERROR") = 0;
    if (auto it = log.scripts.find(std::string(method)); it != log.scripts.end())
        it->second(script);
    if (script.has("IOPENF") && script.integer("IOPENF") != 0) {
        std::ofstream("output.res") << reportOf << method << "\n";
    }
    return com::S_OK;
}

// Reference counting and the log's creation and release events of a stand-in object.
template <class Interface>
class RecordingObject : public Interface {
  public:
    RecordingObject(CallLog& log, const com::IID& iid) : log_(log), iid_(iid) {
        log_.events.push_back("create");
        ++log_.liveObjects;
    }
    com::HRESULT QueryInterface(const com::IID& iid, void** result) override {
        if (iid != com::IID_IUnknown && iid != iid_) {
            *result = nullptr;
            return com::E_NOINTERFACE;
        }
        this->AddRef();
        *result = static_cast<Interface*>(this);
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

  protected:
    virtual ~RecordingObject() = default;
    CallLog& log_;

  private:
    com::IID iid_;
    com::ULONG references_ = 1;
};

}  // namespace kalv::test

// Each argument of an interface method as the untyped pointer the recording core reads.
#define KALV_RECORDING_PTR_S(n) static_cast<void*>(n)
#define KALV_RECORDING_PTR_I(n) static_cast<void*>(n)
#define KALV_RECORDING_PTR_D(n) static_cast<void*>(n)
#define KALV_RECORDING_PTR_R(n, ...) static_cast<void*>(n)
#define KALV_RECORDING_PTR_N(n, ...) static_cast<void*>(n)
