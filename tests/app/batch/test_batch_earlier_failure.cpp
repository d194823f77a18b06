// A report failure that a batch stopped by a run-time error left untaken belongs to that batch:
// the next batch delivers its own reports and does not stop on the earlier batch's failure.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch_run_folder.h"
#include "../run/report_status_object.h"
#include "run/run_report.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

TEST(BatchEarlierFailure, TheNextBatchDeliversItsReportsDespiteAFailureTheStoppedOneLeft) {
    const test::InTempDir place;
    const std::string out = place.file("out");
    // The stopped batch: its call noted the failure as its objects were released, and the
    // run-time error that stopped it skipped the delivery that would have taken it.
    {
        BatchRunFolder stopped;
        test::CutReportObject object;  // the drive was full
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
