// The report-status interface as every object of the library and of the model-calculation
// component answers it: from the report files of this process's calls.
#pragma once

#include "kalvlib4/report_status.h"
#include "report.h"

namespace kalv::lib {

class ReportStatusAnswer : public IReportStatus {
  public:
    com::HRESULT TakeReportFailure(std::int32_t* errorNumber, std::int32_t* file,
                                   com::BSTR* reason) override {
        if (!errorNumber || !file || !reason) return com::E_POINTER;
        const report::ReportFailure failure = report::takeReportFailure();
        *errorNumber = failure.error;
        *file = failure.file;
        *reason = failure.reason.empty()
                      ? nullptr
                      : com::SysAllocStringByteLen(failure.reason.data(),
                                                   std::uint32_t(failure.reason.size()));
        return com::S_OK;
    }

  protected:
    ~ReportStatusAnswer() = default;
};

}  // namespace kalv::lib
