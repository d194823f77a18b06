// The writers of the deliverables besides the program (the registry's store and lock, the
// library's report files, the tools' output files, kalveno-sheet's kept list), for the table of
// planted write targets. A stand-in with no writers until they are listed here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kalv::test {

// What a write did: whether it wrote, and the refusal or error text it gave (empty where the
// writer says nothing).
struct WriteOutcome {
    bool wrote;
    std::string said;
};

struct DeliverableWriter {
    const char* what;
    std::string name;      // the name it writes in the folder
    bool throughFolders;   // whether its path can hold folders (false: a name in the current
                           // folder only, like the library's output.res)
    bool takesOwnPipes;    // whether the user's own pipe/terminal/device is written where it is
    bool saysWhatItFound;  // whether `said` must name what was found
    std::function<WriteOutcome(const std::string& folder)> write;  // writes under `name` in
                                                                   // `folder`
};

inline std::vector<DeliverableWriter> DeliverableWriters() { return {}; }

}  // namespace kalv::test
