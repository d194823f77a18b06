/*
 * Checks the women's data of the seven age groups in a fixed order, turns the first fault into its
 * message, and derives the averages per woman. CheckQfiveGroups stops at the first check that
 * fails. QfiveAverages checks nothing itself and divides by column 3 for definitions 1 to 3, so a
 * zero there yields an infinite or undefined average unless the check passed first.
 */
#include "run/qfive_groups.h"

#include "run/run_messages.h"

namespace kalv::app {

namespace {

// The highest age group for which the test holds, 0 for none.
template <class Test>
int lastGroupWhere(Test test) {
    // Each match overwrites the last, so with groups 2 and 5 failing the result is 5.
    int found = 0;
    for (int g = 1; g <= kQfiveGroups; ++g)
        if (test(g)) found = g;
    return found;
}

}  // namespace

QfiveCheck CheckQfiveGroups(const QfiveGroups& in) {
    const std::int32_t d = in.Definition;
    // An unknown definition carries group 0.
    if (d < 1 || d > 5) return {QfiveCheck::kDefinition, 0};
    if (d <= 3) {
        if (const int g = lastGroupWhere([&](int g) { return !(in.C3[g] > 0); }))
            return {QfiveCheck::kWomen, g};
    }
    // Written as !(x > 0) so that a NaN also fails, not only zero or negatives.
    if (const int g = lastGroupWhere([&](int g) { return !(in.C1[g] > 0) || !(in.C2[g] > 0); }))
        return {QfiveCheck::kGroupData, g};
    if (d == 1 || d == 2 || d == 5) {
        if (const int g = lastGroupWhere([&](int g) { return in.C1[g] < in.C2[g]; }))
            return {QfiveCheck::kChildrenEverBorn, g};
    }
    if (d == 4) {
        if (const int g = lastGroupWhere([&](int g) { return in.C2[g] > 1; }))
            return {QfiveCheck::kProportionDead, g};
    }
    // The default check is kNone with group 0.
    return {};
}

QString QfiveGroupFaultMessage(const QfiveCheck& check) {
    switch (check.Fault) {
        case QfiveCheck::kWomen:
            return QfiveWomenMessage(check.Group);
        case QfiveCheck::kGroupData:
            return QfiveGroupDataMessage(check.Group);
        case QfiveCheck::kChildrenEverBorn:
            return QfiveChildrenEverBornMessage(check.Group);
        case QfiveCheck::kProportionDead:
            return QfiveProportionDeadMessage(check.Group);
        // kNone and kDefinition have no group message here and give an empty text.
        default:
            return {};
    }
}

void QfiveAverages(const QfiveGroups& in, RealArray& CEB, RealArray& CS) {
    const auto& c1 = in.C1;
    const auto& c2 = in.C2;
    const auto& c3 = in.C3;
    for (int g = 1; g <= kQfiveGroups; ++g) {
        switch (in.Definition) {
            case 1:
                CEB(g) = c1[g] / c3[g];
                CS(g) = c2[g] / c3[g];
                break;
            case 2:
                CEB(g) = c1[g] / c3[g];
                CS(g) = (c1[g] - c2[g]) / c3[g];
                break;
            case 3:
                CEB(g) = (c1[g] + c2[g]) / c3[g];
                CS(g) = c1[g] / c3[g];
                break;
            case 4:
                CEB(g) = c1[g];
                // Column 2 holds the proportion dead, so CEB 2 and proportion 0.25 give CS 1.5.
                CS(g) = (1 - c2[g]) * c1[g];
                break;
            default:
                CEB(g) = c1[g];
                CS(g) = c2[g];
                break;
        }
    }
}

}  // namespace kalv::app
