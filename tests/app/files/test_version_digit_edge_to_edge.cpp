// The minor version of a data file's first line is the one character after "KALVENO 4.": a
// digit written after it is not part of it. A version 4.2 COMBIN file, which lacks the three
// lines that 4.3 added, carries a further digit right after its minor version.
#include "applications/combin_layout.h"
#include "files_test_support.h"

namespace kalv::app::test {
namespace {

using VersionDigitEdgeToEdge = FilesTest;

TEST_F(VersionDigitEdgeToEdge, FileOpenReadsTheOneCharacterAfterTheVersionPrefix) {
    const QString file = path(QStringLiteral("c.kvl"));
    writeLines(file, dataFileHeader("COMBIN", "4.27") +
                         QStringList{QStringLiteral("Title=old"), QStringLiteral("Gender Code=1"),
                                     QStringLiteral("Region Code=6"), QStringLiteral("e20=50"),
                                     QStringLiteral("l1=90000"), QStringLiteral("l5=88000")});
    frmSS* ws = open(file);
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(boxes.prompts().empty());
    EXPECT_EQ(ws->ComboVariableE20, 1);
    EXPECT_EQ(ws->SS.Text(combin::kInterval), QString());
}

}  // namespace
}  // namespace kalv::app::test
