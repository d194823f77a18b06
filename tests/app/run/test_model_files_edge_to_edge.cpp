// The two model-table files filled edge to edge: every field as wide as its layout allows and
// digits in every column or field that the layout leaves unread, so that a field read one
// column (or one field) too far left or right, or one column too wide or too narrow, takes a
// digit of its neighbour or loses one of its own and cannot give the same number.
#include <gtest/gtest.h>

#include <string>

#include "fake_component.h"
#include "run/model_table_file.h"
#include "run/qfive_table_file.h"
#include "run_test_support.h"

namespace kalv::app {
namespace {

// A table line of "qtables.txt", 88 characters: the unread characters 1 to 7 "1234567", field
// 8 in 8 to 12, the read fields 1 to 3 and 4 to 7 in 13 to 20, 22 to 29, 31 to 38, 49 to 56,
// 58 to 65, 67 to 74 and 76 to 83, each eight digits with a point; a 9 in each single unread
// character 21, 30, 39, 48, 57, 66 and 75, eight 9s in the unread field 40 to 47, and digits
// after character 83.
const std::string kQtabLine =
    "1234567"
    "81234"
    "11.23456"
    "9"
    "22.34567"
    "9"
    "33.45678"
    "9"
    "99999999"
    "9"
    "44.56789"
    "9"
    "55.67891"
    "9"
    "66.78912"
    "9"
    "77.89123"
    "54321";
// The numbers of fields 1 to 8 of that line, as the layout places them.
constexpr double kQtabFields[] = {11.23456, 22.34567, 33.45678, 44.56789,
                                  55.67891, 66.78912, 77.89123, 81234};

TEST(ModelFilesEdgeToEdge, QtablesFieldsTakeOnlyTheirOwnColumns) {
    ASSERT_EQ(kQtabLine.size(), 88u);
    kalv::test::RunEnvironment env;
    // Characters 1 to 3 count the header lines; the digit after them is not part of the count.
    std::string text = "0027 header lines? two\r\nfirst header\r\nsecond header\r\n";
    for (int j = 1; j <= 9; ++j) text += "1\r\n" + kQtabLine + "\r\n" + kQtabLine + "\r\n";
    kalv::test::writeFile((env.programFolder() + kQtabFileName).toStdString(), text);

    QfiveTables t = LoadQtab();
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(t.NQTAB(j), 1) << j;
        for (int r = 1; r <= 2; ++r)
            for (int k = 1; k <= 8; ++k)
                EXPECT_DOUBLE_EQ(t.qtab(1, k, j, r), kQtabFields[k - 1])
                    << "field " << k << " of block " << j << ", run " << r;
    }
}

// A line of "MLTQMA.csv" whose every field is a number: the unread fields 1 to 4 and 26 to 27
// hold numbers of their own, fields 5 to 25 the values of groups 1 to 21.
std::string modelTableLine(int b, int s, int f, int L) {
    std::string line = "9001,9002,9003,9004";
    for (int k = 1; k <= 21; ++k)
        line += "," + std::to_string(kalv::test::PlaceValue(b, s, f, L, k));
    return line + ",9026,9027";
}

TEST(ModelFilesEdgeToEdge, ModelTableValuesTakeOnlyFieldsFiveToTwentyFive) {
    kalv::test::RunEnvironment env;
    std::string text =
        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26\r\n"
        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26\r\n";
    for (int b = 1; b <= 3; ++b)
        for (int s = 1; s <= 2; ++s)
            for (int f = 1; f <= 9; ++f)
                for (int L = 1; L <= 81; ++L) text += modelTableLine(b, s, f, L) + "\r\n";
    kalv::test::writeFile(env.programFolder().toStdString() + "MLTQMA.csv", text);

    mltqma::Modtab MODTAB;
    std::int32_t NLEVEL = 0;
    mltqma::LoadModtab(MODTAB, NLEVEL);
    mltqma::Modtab3 MODTAB3;
    mltqma::LoadModtab3(MODTAB3);
    for (int s = 1; s <= 2; ++s)
        for (int f = 1; f <= 9; ++f)
            for (int L : {1, 81})
                for (int k : {1, 2, 20, 21}) {
                    EXPECT_EQ(MODTAB(s, f, L, k), kalv::test::PlaceValue(1, s, f, L, k))
                        << s << "," << f << "," << L << "," << k;
                    for (int b = 1; b <= 3; ++b)
                        EXPECT_EQ(MODTAB3(b, s, f, L, k), kalv::test::PlaceValue(b, s, f, L, k))
                            << b << "," << s << "," << f << "," << L << "," << k;
                }
}

}  // namespace
}  // namespace kalv::app
