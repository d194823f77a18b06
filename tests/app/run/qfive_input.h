// A QFIVE worksheet's input typed in as a user would: averages born and proportions dead of a
// population whose estimates fall mostly within the shipped tables.
#pragma once

#include "run_test_support.h"
#include "view_at_message.h"

namespace kalv::test {

inline void TypeQfiveInput(app::Worksheet& ws) {
    ChooseItem(ws, 3, 2, 2);  // March
    Type(ws, 4, 2, QStringLiteral("1990"));
    ChooseItem(ws, 5, 2, 2);  // both sexes
    Type(ws, 6, 2, QStringLiteral("1.05"));
    Type(ws, 7, 2, QStringLiteral("27"));
    ChooseItem(ws, 8, 2, 3);  // average born and proportion dead
    const char* born[] = {"0.3", "1.6", "3.0", "4.3", "5.3", "6.0", "6.4"};
    const char* dead[] = {"0.08", "0.10", "0.12", "0.14", "0.16", "0.18", "0.20"};
    for (int g = 0; g < 7; ++g) {
        Type(ws, 15 + g, 1, QString::fromLatin1(born[g]));
        Type(ws, 15 + g, 2, QString::fromLatin1(dead[g]));
    }
}

}  // namespace kalv::test
