// FERTIL's constant tables.
#pragma once

namespace kalv::lib::fertil_tables {

// Parity polynomial: c(k) = sum over age groups g of kParityPolynomial[k][g] * CEB(g), and the
// average parity at exact age x is sum of c(k) t^k with t = (x - 14) / 10. The coefficients are
// carried in double precision: in single precision the polynomial would miss the parities it
// is built to reproduce by up to 0.02 children.
inline constexpr double kParityPolynomial[10][7] = {
    {1.2472688288, -0.4647620726, 0.2727665790, -0.1646628054, 0.0785565273, -0.0266677231,
     0.0051381904},  // t^0
    {-27.8361521571, 10.7773416188, -6.4372299129, 3.9154231953, -1.8758692369, 0.6385232342,
     -0.1232339379},  // t^1
    {201.3456739922, -84.1875538340, 52.0969507556, -32.1762176417, 15.5487279453, -5.3217323014,
     1.0306075405},  // t^2
    {-545.5843605024, 266.1767192510, -176.9530538465, 112.7546329844, -55.4545341674,
     19.1945576324, -3.7433821805},  // t^3
    {738.8635966655, -404.8277600480, 294.6192295602, -196.3905565099, 99.1931329034,
     -34.9362275367, 6.8885853512},  // t^4
    {-566.2687279004, 336.7155450624, -265.4335830746, 186.4795944975, -97.4690375677,
     35.1449563363, -7.0359349469},  // t^5
    {257.1264180100, -162.1042199955, 136.3077201825, -100.7518461996, 54.7452637952,
     -20.3199954373, 4.1485820123},  // t^6
    {-68.5408888977, 45.1039613351, -39.9138955745, 30.8640973745, -17.4418956191, 6.6910226396,
     -1.3991808412},  // t^7
    {9.9067208388, -6.7323228160, 6.2034253060, -4.9859401603, 2.9237922920, -1.1611202073,
     0.2496295790},  // t^8
    {-0.5989156702, 0.4171630890, -0.3969786867, 0.3296456446, -0.1998847206, 0.0821368375,
     -0.0181924237},  // t^9
};

// Standard age distribution of women 15-19 ... 45-49 that weights the mean ages of childbearing.
inline constexpr float kAgeWeight[7] = {0.22151f, 0.19095f, 0.1601f, 0.14183f,
                                        0.11155f, 0.09177f, 0.08229f};

// Conversion of a pattern by age at the survey date into one by age at the birth of the child:
// x(i), y(i), z(i) for i = 1..6.
inline constexpr float kShift[6][3] = {
    {0.031f, 2.287f, 0.114f},    // i = 1
    {0.068f, 0.999f, -0.233f},   // i = 2
    {0.094f, 1.219f, -0.977f},   // i = 3
    {0.120f, 1.139f, -1.531f},   // i = 4
    {0.162f, 1.739f, -3.592f},   // i = 5
    {0.270f, 3.454f, -21.497f},  // i = 6
};

}  // namespace kalv::lib::fertil_tables
