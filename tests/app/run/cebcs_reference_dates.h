// The reference dates of the CEBCS estimates by duration of marriage, worked out by the tests:
// the time before the survey t = A + B R1 + C R2, with R1 = CEB(1) / CEB(2) and
// R2 = CEB(2) / CEB(3), by equation set (1: the families 1-5, 2: the families 6-9) and
// duration group, taken from the survey's decimal date.
#pragma once

namespace kalv::test {

inline double cebcsReferenceDate(int set, int group, double r1, double r2, int month, double year) {
    static constexpr double kCoefficients[2][7][3] = {
        {{2.0219, -0.0732, -0.0119},
         {2.2402, 3.6178, -0.2111},
         {1.3013, 3.4958, 4.7043},
         {-0.895, -2.8421, 15.1646},
         {-2.6971, -10.3558, 25.9914},
         {-1.8148, -12.7146, 30.4876},
         {-0.8001, -12.2269, 34.803}},
        {{1.0349, 1.3714, -0.339},
         {1.6654, 4.5855, 0.0233},
         {1.2109, 3.3291, 5.1402},
         {-0.537, -1.7679, 14.637},
         {-2.4694, -3.9194, 23.0999},
         {-2.2107, 1.3059, 24.4479},
         {1.7815, 5.0415, 20.6725}},
    };
    const double* c = kCoefficients[set - 1][group - 1];
    return (month - 0.5) / 12 + year - (c[0] + c[1] * r1 + c[2] * r2);
}

}  // namespace kalv::test
