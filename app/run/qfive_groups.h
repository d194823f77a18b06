// What the QFIVE run and batch QFIVE both do with the women's data before the estimation: the
// program's own checks of the three columns of the seven age groups, and the averages of
// children ever born and surviving per woman that the data definition gives.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "run/library_object.h"

namespace kalv::app {

// The age groups of women 15-20 to 45-50.
inline constexpr int kQfiveGroups = 7;

// The data definition (1 to 5) and the three columns of each group, element g for group g
// (element 0 unused). Definitions 4 and 5 give averages and leave column 3 unused.
struct QfiveGroups {
    std::int32_t Definition = 0;
    std::array<double, kQfiveGroups + 1> C1{}, C2{}, C3{};
};

// The first check the data fails, and the highest age group at fault.
struct QfiveCheck {
    enum Fault {
        kNone,
        kDefinition,        // not one of the five
        kWomen,             // definitions 1 to 3: no women
        kGroupData,         // column 1 or 2 not above 0
        kChildrenEverBorn,  // definitions 1, 2 and 5: fewer ever born than surviving or dead
        kProportionDead,    // definition 4: a proportion dead above 1
    };
    Fault Fault = kNone;
    int Group = 0;
};

// The checks in the order the program makes them.
QfiveCheck CheckQfiveGroups(const QfiveGroups& groups);

// The message of a fault of the groups (kWomen to kProportionDead), naming its group.
QString QfiveGroupFaultMessage(const QfiveCheck& check);

// The averages of children ever born and surviving per woman (CEB and CS, 7 each); their range
// is the component's to test.
void QfiveAverages(const QfiveGroups& groups, RealArray& CEB, RealArray& CS);

// An indicator the component gives is shown only inside its range: above 0 and below 0.999 for
// the probabilities of dying, below 200 for the life expectancy; else it reads "Out of range".
inline constexpr double kQfiveProbabilityLimit = 0.999;
inline constexpr double kQfiveLifeExpectancyLimit = 200;
constexpr bool QfiveIndicatorInRange(double value, double limit) {
    return value > 0 && value < limit;
}

}  // namespace kalv::app
