// kalv-fuzz-case: between case files (the kalvlib-call format) and fuzz inputs.
//
//   kalv-fuzz-case seed CASEFILE OUTFILE   writes the fuzz input of a case (a seed)
//   kalv-fuzz-case show METHOD INPUTFILE   prints the calls a fuzz input makes, as cases
//   kalv-fuzz-case run CASEFILE            makes the call in the current directory and prints
//                                          its result code and the arguments after it
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_args.h"

namespace {

std::string readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (argc == 4 && command == "seed") {
            auto args = kalv::fuzz::CallArgs::fromCase(readAll(argv[2]));
            std::vector<std::uint8_t> bytes = args.encode();
            std::ofstream out(argv[3], std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
            return 0;
        }
        if (argc == 3 && command == "run") {
            auto args = kalv::fuzz::CallArgs::fromCase(readAll(argv[2]));
            auto object = kalv::fuzz::createObject();
            if (!object) throw std::runtime_error("the class factory made no library object");
            const kalv::com::HRESULT hr = args.invoke(*object);
            std::printf("# HRESULT = 0x%08X\n%s", static_cast<unsigned>(hr),
                        args.caseText().c_str());
            return 0;
        }
        if (argc == 4 && command == "show") {
            const kalv::lib::MethodSpec* method = kalv::lib::findMethod(argv[2]);
            if (!method) throw std::runtime_error(std::string("no method is called ") + argv[2]);
            std::string input = readAll(argv[3]);
            auto calls = kalv::fuzz::decodeCalls(
                method->id, {reinterpret_cast<const std::uint8_t*>(input.data()), input.size()});
            for (std::size_t i = 0; i < calls.size(); ++i)
                std::printf("%s# call %zu of %zu\n%s", i ? "\n" : "", i + 1, calls.size(),
                            calls[i].caseText().c_str());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalv-fuzz-case: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: kalv-fuzz-case seed CASEFILE OUTFILE\n"
                 "       kalv-fuzz-case show METHOD INPUTFILE\n"
                 "       kalv-fuzz-case run CASEFILE\n");
    return 2;
}
