// A report failure that a batch stopped by a run-time error left untaken belongs to that batch:
// the next batch delivers its own reports and does not stop on the earlier batch's failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "batch/batch_run_folder.h"
#include "kalvlib4/report_status.h"
#include "run/run_report.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

// A library object whose call could not write its report file: the drive was full.
class FullDriveObject final : public lib::IReportStatus {
  public:
    com::HRESULT QueryInterface(const com::IID& iid, void** result) override {
        *result = nullptr;
        if (iid != com::IID_IUnknown && iid != lib::IID_IReportStatus) return com::E_NOINTERFACE;
        *result = static_cast<lib::IReportStatus*>(this);
        AddRef();
        return com::S_OK;
    }
    com::ULONG AddRef() override { return ++references_; }
    com::ULONG Release() override { return --references_; }
    com::HRESULT TakeReportFailure(std::int32_t* error, std::int32_t* file,
                                   com::BSTR* reason) override {
        *error = ENOSPC;
        *file = lib::kReportFile;
        *reason = nullptr;
        return com::S_OK;
    }

  private:
    com::ULONG references_ = 1;
};

TEST(BatchEarlierFailure, TheNextBatchDeliversItsReportsDespiteAFailureTheStoppedOneLeft) {
    const test::InTempDir place;
    const std::string out = place.file("out");
    // The stopped batch: its call noted the failure as its objects were released, and the
    // run-time error that stopped it skipped the delivery that would have taken it.
    {
        BatchRunFolder stopped;
        FullDriveObject object;
        NoteReportFailuresOf(&object);
    }
    BatchRunFolder next;
    test::writeFile(kReportFileName.toStdString(), "this batch's report\n");
    EXPECT_NO_THROW(next.deliverReports(QString::fromStdString(place.path().string()),
                                        QString::fromStdString(out + ".csv")));
    EXPECT_EQ(test::readFile(place.file("output.res")), "this batch's report\n");
}

}  // namespace
}  // namespace kalv::app
