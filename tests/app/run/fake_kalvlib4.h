// A library object of the tests' own that the run procedures get instead of the real one: it
// records every creation, call (with the shape and content of each argument as passed) and
// release, refuses arrays of another shape than the interface's as the real one does, answers
// with what a test's script puts into the arguments, and writes a one-line report into
// "output.res" of the current directory when the call asks for the report.
#pragma once

#include <functional>
#include <string>

#include "kalvlib4/kalvlib4.h"
#include "kalvlib4/method_table.h"
#include "recording_fake.h"
#include "run/library_object.h"

namespace kalv::test {

using FakeLibraryLog = CallLog;

class FakeKalvlib4 final : public RecordingObject<lib::IKalvlib4> {
  public:
    explicit FakeKalvlib4(CallLog& log) : RecordingObject(log, app::kIidKalvlib4) {}

#define KALV_METHOD(index, name, list)                                                    \
    com::HRESULT name(KALV_FOR_EACH(KALV_DECL_, list)) override {                         \
        void* args[] = {KALV_FOR_EACH(KALV_RECORDING_PTR_, list)};                        \
        return answerCall(log_, #name, lib::methodSpec(lib::MethodId::name).params, args, \
                          "Report of the fake ");                                         \
    }
#include "kalvlib4/methods.def"
#undef KALV_METHOD
};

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
