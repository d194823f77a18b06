// Stand-ins of the tests' own for the library object and the model-calculation component, as
// the CORMOR and TIMSER runs create them: each records its creations, calls (every argument as
// passed) and releases, refuses arrays of another shape than the interface's as the real ones
// do, answers with what a test's script puts into the arguments, and writes a one-line report
// into "output.res" of the current directory when the call asks for the report.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"
#include "modelcalc/imodelcalc.h"
#include "modelcalc/method_table.h"
#include "run/library_object.h"
#include "run/model_calc_object.h"
#include "worksheet/worksheet.h"

namespace kalv::test::cormor_timser {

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
};

// The arguments of a call as a script sees them: it may set what the object returns.
class ScriptArgs {
  public:
    ScriptArgs(std::span<const lib::ParamSpec> params, void* const* args)
        : params_(params), args_(args) {}
    std::int32_t& integer(const std::string& name) {
        return *static_cast<std::int32_t*>(slot(name));
    }
    double& real(const std::string& name) { return *static_cast<double*>(slot(name)); }
    // An array's elements, first index fastest.
    std::span<double> reals(const std::string& name) { return elements<double>(name); }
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
    // "create", a method's name for each call, "release" when an object goes.
    std::vector<std::string> events;
    std::vector<RecordedCall> calls;
    // What a method answers, by method name; without a script only IERROR is set (to 0).
    std::map<std::string, std::function<void(ScriptArgs&)>> scripts;
    com::HRESULT createResult = com::S_OK;
    com::HRESULT callResult = com::S_OK;
    int liveObjects = 0;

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

// Records a call and answers it.
inline com::HRESULT answerCall(CallLog& log, std::string_view method,
                               std::span<const lib::ParamSpec> params, void* const* args) {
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
                if (real) {
                    const auto* d = static_cast<const double*>(sa->pvData);
                    a.reals.assign(d, d + sa->storage.size() / sizeof(double));
                } else {
                    const auto* d = static_cast<const std::int32_t*>(sa->pvData);
                    a.integers.assign(d, d + sa->storage.size() / sizeof(std::int32_t));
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

    ScriptArgs script(params, args);
    if (script.has("IERROR")) script.integer("IERROR") = 0;
    if (auto it = log.scripts.find(std::string(method)); it != log.scripts.end())
        it->second(script);
    if (script.has("IOPENF") && script.integer("IOPENF") != 0) {
        std::ofstream("output.res") << "Report of the stand-in's " << method << "\n";
    }
    return com::S_OK;
}

#define KALV_CT_PTR_S(n) static_cast<void*>(n)
#define KALV_CT_PTR_I(n) static_cast<void*>(n)
#define KALV_CT_PTR_D(n) static_cast<void*>(n)
#define KALV_CT_PTR_R(n, ...) static_cast<void*>(n)
#define KALV_CT_PTR_N(n, ...) static_cast<void*>(n)

// Reference counting and the log's creation and release events.
template <class Interface>
class Counted : public Interface {
  public:
    Counted(CallLog& log, const com::IID& iid) : log_(log), iid_(iid) {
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
    virtual ~Counted() = default;
    CallLog& log_;

  private:
    com::IID iid_;
    com::ULONG references_ = 1;
};

class LibraryObject final : public Counted<lib::IKalvlib4> {
  public:
    explicit LibraryObject(CallLog& log) : Counted(log, app::kIidKalvlib4) {}
#define KALV_METHOD(index, name, list)                                                     \
    com::HRESULT name(KALV_FOR_EACH(KALV_DECL_, list)) override {                          \
        void* args[] = {KALV_FOR_EACH(KALV_CT_PTR_, list)};                                \
        return answerCall(log_, #name, lib::methodSpec(lib::MethodId::name).params, args); \
    }
#include "kalvlib4/methods.def"
#undef KALV_METHOD
};

class ComponentObject final : public Counted<modelcalc::IModelCalcLib> {
  public:
    explicit ComponentObject(CallLog& log) : Counted(log, modelcalc::IID_IModelCalcLib) {}
#define KALV_METHOD(slot, name, list)                                                           \
    com::HRESULT name(KALV_FOR_EACH(KALV_MC_DECL_, list)) override {                            \
        void* args[] = {KALV_FOR_EACH(KALV_CT_PTR_, list)};                                     \
        return answerCall(log_, #name, modelcalc::methodSpec(modelcalc::MethodId::name).params, \
                          args);                                                                \
    }
#define KALV_RESERVED(slot) \
    com::HRESULT Reserved##slot() override { return com::E_NOTIMPL; }
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
};

#undef KALV_CT_PTR_S
#undef KALV_CT_PTR_I
#undef KALV_CT_PTR_D
#undef KALV_CT_PTR_R
#undef KALV_CT_PTR_N

// Makes the run procedures create the stand-ins for the scope: `library` logs the library
// objects, `component` the component objects.
class FakeObjects {
  public:
    FakeObjects() {
        previousLibrary_ = app::SetKalvlib4Factory([this](void** object) -> com::HRESULT {
            if (com::FAILED(library.createResult)) return library.createResult;
            *object = static_cast<lib::IKalvlib4*>(new LibraryObject(library));
            return com::S_OK;
        });
        previousComponent_ = app::SetModelCalcFactory([this](void** object) -> com::HRESULT {
            if (com::FAILED(component.createResult)) return component.createResult;
            *object = static_cast<modelcalc::IModelCalcLib*>(new ComponentObject(component));
            return com::S_OK;
        });
    }
    ~FakeObjects() {
        app::SetKalvlib4Factory(std::move(previousLibrary_));
        app::SetModelCalcFactory(std::move(previousComponent_));
    }
    FakeObjects(const FakeObjects&) = delete;
    FakeObjects& operator=(const FakeObjects&) = delete;

    CallLog library;
    CallLog component;

  private:
    app::Kalvlib4Factory previousLibrary_;
    app::ModelCalcFactory previousComponent_;
};

// A file of the layout of "MLTQMA.csv" holding block 1 only, each value telling its place
// (s f LL kk as digits), lines ending in CR LF.
inline std::string ModelTableBlock1() {
    std::string text = "A heading, with commas\r\nQuantity,Sex,Family,e(0),0-1\r\n";
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L = 1; L <= 81; ++L) {
                text += "nqx,sex,family,level";
                for (int k = 1; k <= 21; ++k)
                    text += "," + std::to_string(s * 1000000 + f * 100000 + L * 100 + k);
                text += "\r\n";
            }
    return text;
}
inline double ModelTableValue(int s, int f, int L, int k) {
    return s * 1000000 + f * 100000 + L * 100 + k;
}

// Records each message of a run with the grid's top row at the moment it shows, so that a test
// sees which input was brought into view before the message.
class MessagesInView : public app::MessageBoxes {
  public:
    explicit MessagesInView(const app::Worksheet& ws) : ws_(ws), previous_(&app::messageBoxes()) {
        app::installMessageBoxes(this);
    }
    ~MessagesInView() override { app::installMessageBoxes(previous_); }
    MessagesInView(const MessagesInView&) = delete;
    MessagesInView& operator=(const MessagesInView&) = delete;

    app::Answer show(const app::MessageBoxRequest& r) override {
        prompts.push_back(r.prompt);
        tops.push_back(ws_.SS.TopRow());
        return app::Answer::OK;
    }

    std::vector<QString> prompts;
    std::vector<int> tops;

  private:
    const app::Worksheet& ws_;
    app::MessageBoxes* previous_;
};

}  // namespace kalv::test::cormor_timser
