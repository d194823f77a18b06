// libFuzzer harness of one interface method (kFuzzedMethod, which each program's own small
// file names: one program per method, all sharing this code compiled once): the input is decoded
// into one or a few calls by the method's parameter list (call_args.h), each going through a
// library object made by the class factory, like the program's own calls, and AddressSanitizer and
// UndefinedBehaviorSanitizer watch the library. Besides crashes, the harness stops on broken
// promises of the entry: a result other than S_OK for arguments of the declared shapes, an array
// left locked, a report or table file left open.
//
// The method writes "output.res" (and maybe "output.csv") into the current directory: run the
// harness in a folder of its own (scripts/fuzz.sh does).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "call_args.h"
#include "fuzzed_method.h"
#include "report.h"

namespace {

[[noreturn]] void fault(const char* what, const kalv::fuzz::CallArgs& args) {
    std::fprintf(stderr, "fuzz_entry: %s\n--- the call ---\n%s", what, args.caseText().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto object = kalv::fuzz::createObject();
    if (!object) {
        std::fprintf(stderr, "fuzz_entry: the class factory made no library object\n");
        std::abort();
    }
    for (auto& args : kalv::fuzz::decodeCalls(kalv::fuzz::kFuzzedMethod, {data, size})) {
        const kalv::com::HRESULT hr = args.invoke(*object);
        if (hr == kalv::com::E_INVALIDARG) {
            if (args.allArraysDeclared())
                fault("E_INVALIDARG for arrays of the declared shapes", args);
        } else if (hr != kalv::com::S_OK && hr != kalv::com::E_NOTIMPL) {
            fault("an unexpected result code", args);
        }
        if (!args.arraysUnlocked()) fault("an array is left locked", args);
        if (kalv::report::reportIsOpen() || kalv::report::tableIsOpen())
            fault("the report or table file is left open", args);
    }
    return 0;
}
