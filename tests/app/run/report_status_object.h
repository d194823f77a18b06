// A library object that says its call's report file was not written whole: cut short by a full
// drive, or refused with the reason it gives.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "kalv/platform/bstr.h"
#include "kalvlib4/report_status.h"

namespace kalv::test {

class CutReportObject final : public lib::IReportStatus {
  public:
    com::HRESULT QueryInterface(const com::IID& iid, void** result) override {
        *result = nullptr;
        if (iid != com::IID_IUnknown && iid != lib::IID_IReportStatus) return com::E_NOINTERFACE;
        *result = static_cast<lib::IReportStatus*>(this);
        AddRef();
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references; }
    com::ULONG Release() override { return --references; }
    com::HRESULT TakeReportFailure(std::int32_t* error, std::int32_t* file,
                                   com::BSTR* reason) override {
        *error = std::exchange(failure, 0);
        *file = *error ? lib::kReportFile : lib::kNoReportFile;
        *reason = refusal.empty()
                      ? nullptr
                      : com::SysAllocStringByteLen(refusal.data(), std::uint32_t(refusal.size()));
        return com::S_OK;
    }
    com::ULONG references = 1;
    std::int32_t failure = ENOSPC;
    std::string refusal;
};

}  // namespace kalv::test
