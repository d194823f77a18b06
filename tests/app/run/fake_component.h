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

using ComponentArgs = CallArgs;
using FakeComponentLog = CallLog;

class FakeComponentObject final : public RecordingObject<modelcalc::IModelCalcLib> {
  public:
    explicit FakeComponentObject(CallLog& log)
        : RecordingObject(log, modelcalc::IID_IModelCalcLib) {}

#define KALV_METHOD(slot, name, list)                                                           \
    com::HRESULT name(KALV_FOR_EACH(KALV_MC_DECL_, list)) override {                            \
        void* args[] = {KALV_FOR_EACH(KALV_RECORDING_PTR_, list)};                              \
        return answerCall(log_, #name, modelcalc::methodSpec(modelcalc::MethodId::name).params, \
                          args, "Report of the fake component's ");                             \
    }
#define KALV_RESERVED(slot) \
    com::HRESULT Reserved##slot() override { return com::E_NOTIMPL; }
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED
};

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

// The library object and the component faked together, for the runs that use both.
struct FakeObjects {
    FakeLibrary fakeLibrary;
    FakeComponent fakeComponent;
    CallLog& library = fakeLibrary.log;
    CallLog& component = fakeComponent.log;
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

// A value of block 1 that tells its place: the digits s, f, L (two) and k (two).
inline double ModelTableValue(int s, int f, int L, int k) {
    return s * 1000000 + f * 100000 + L * 100 + k;
}

// A file of the layout of "MLTQMA.csv" holding block 1 only, each value its ModelTableValue.
inline std::string ModelTableBlock1() {
    return ModelTableFileText(
        1, [](int, int s, int f, int L, int k) { return ModelTableValue(s, f, L, k); });
}

}  // namespace kalv::test
