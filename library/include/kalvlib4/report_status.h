// A second interface of the library's objects, and of the model-calculation component's: what
// became of the report files their calls wrote. The methods of IKalvlib4 keep their results and
// error codes whatever happens to a report file; a caller that must know whether a report was
// written whole asks this interface (QueryInterface) after its calls.
#pragma once

#include <cstdint>

#include "kalv/platform/bstr.h"
#include "kalv/platform/com.h"

namespace kalv::lib {

// {81EB6026-B8DC-11D5-98E0-00B0D0C5236B}
inline const com::IID IID_IReportStatus = com::guid("{81EB6026-B8DC-11D5-98E0-00B0D0C5236B}");

// Which report file a failure belongs to.
enum ReportFileKind : std::int32_t {
    kNoReportFile = 0,
    kReportFile = 1,  // "output.res"
    kTableFile = 2,   // "output.csv"
};

class IReportStatus : public com::IUnknown {
  public:
    // The first failure to open, write or cut a report file in the current folder since this was
    // last asked, in this process: *errorNumber is the system's error number and *file its
    // ReportFileKind, both 0 when every report file since took all its text. *reason, which the
    // caller frees (SysFreeString), is why in words, a string of bytes (SysAllocStringByteLen)
    // as the system gives paths: where the rule towards other users refused the file, what was
    // found, whose it is and what to do; null where the system's text for the error number says
    // it all. Asking forgets it.
    virtual com::HRESULT TakeReportFailure(std::int32_t* errorNumber, std::int32_t* file,
                                           com::BSTR* reason) = 0;

  protected:
    ~IReportStatus() = default;
};

}  // namespace kalv::lib
