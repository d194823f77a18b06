// A complete set of PROJCT inputs that tests change one item at a time, and the call itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fortran_array.h"
#include "projct/projct.h"
#include "projct/projct_internal.h"

namespace kalv::test {

// Each member is an argument of PROJCT in its turn; a test changes a member and then calls run(),
// or call() for the phases.
struct ProjctInputs {
    // Padded as the program pads it.
    std::string label = std::string("TEST COUNTRY PROJECTION") + std::string(97, ' ');
    std::int32_t iday = 1, month = 7, iyear1 = 2000, iyear2 = 2012, nfin = 80;
    double srb = 1.05;
    std::int32_t nreg = 6, idispl = 5;
    // Room for 21 groups, of which the constructor fills 18; the remaining entries stay zero.
    std::array<double, 21> popm{}, popf{};
    // Each year array pairs, entry by entry, with a value array of the next line; only the first
    // two pairs are set, for 2000 and 2011, which is iyear2 minus one.
    std::array<std::int32_t, 101> iyearm{}, iyearf{}, iyeart{}, iyrmm{}, iyrmf{};
    std::array<double, 101> ezerom{}, ezerof{}, tfr{}, amigrm{}, amigrf{};
    std::array<double, 20> avem{}, avef{};
    std::array<double, 7> asfr1{}, asfr2{};
    std::array<double, 21> dmigrm{}, dmigrf{};
    std::array<double, 50> datout{};
    // 132 rows by 3 by 101, read through out() with the first index running fastest.
    std::vector<double> prjout = std::vector<double>(132 * 3 * 101, 0.0);
    std::array<std::int32_t, 101> iprjyr{};
    std::string lblave = "NATIONAL PATTERN OF 1990";
    std::int32_t iopenf = 1, ierror = -1;
    // Character copies of label and lblave, rebuilt by run() and call() each time so that edits to
    // the strings made since the last call are seen.
    std::vector<char> title, pattern;

    ProjctInputs() {
        // A young population in five-year groups 0-4 .. 80-84 and the rest in the open group.
        const std::array<double, 18> males = {612000, 560000, 515000, 470000, 430000, 390000,
                                              350000, 310000, 270000, 232000, 196000, 162000,
                                              130000, 100000, 73000,  49000,  52000,  0};
        const std::array<double, 18> females = {598000, 549000, 507000, 465000, 428000, 391000,
                                                353000, 315000, 277000, 240000, 205000, 172000,
                                                141000, 111000, 84000,  59000,  71000,  0};
        // Copies the 18 groups into arrays of 21; groups 19 to 21 keep zero.
        for (int g = 0; g < 18; ++g) {
            popm[g] = males[g];
            popf[g] = females[g];
        }
        iyearm[0] = 2000, ezerom[0] = 58.0, iyearm[1] = 2011, ezerom[1] = 64.0;
        iyearf[0] = 2000, ezerof[0] = 61.5, iyearf[1] = 2011, ezerof[1] = 68.0;
        iyeart[0] = 2000, tfr[0] = 5.2, iyeart[1] = 2011, tfr[1] = 4.14;
        asfr1 = {0.120, 0.260, 0.250, 0.200, 0.140, 0.060, 0.010};
        asfr2 = {0.090, 0.220, 0.210, 0.160, 0.100, 0.040, 0.008};
        // Net migration out of the country for both sexes, halving between the two years given.
        iyrmm[0] = 2000, amigrm[0] = -4000, iyrmm[1] = 2011, amigrm[1] = -2000;
        iyrmf[0] = 2000, amigrf[0] = -3000, iyrmf[1] = 2011, amigrf[1] = -1500;
        // One age pattern shared by males and females, set for 18 of the 21 entries.
        const std::array<double, 18> pattern = {6, 4, 3, 8, 16, 18, 14,  10,  7,
                                                5, 4, 3, 2, 1,  1,  0.5, 0.3, 0.2};
        for (int g = 0; g < 18; ++g) dmigrm[g] = dmigrf[g] = pattern[g];
    }

    // Moves the end of the projection, and the values given for the last period with it.
    void endIn(std::int32_t year) {
        iyear2 = year;
        // Keeps the second year of every series one before the end, as the constructor has it;
        // endIn(2020) sets each of them to 2019.
        for (auto* years : {&iyearm, &iyearf, &iyeart, &iyrmm, &iyrmf}) (*years)[1] = year - 1;
    }

    void run() {
        title.assign(label.begin(), label.end());
        pattern.assign(lblave.begin(), lblave.end());
        kalv::lib::PROJCT(title, iday, month, iyear1, iyear2, nfin, srb, nreg, idispl, popm, popf,
                          iyearm, ezerom, iyearf, ezerof, avem, avef, asfr1, asfr2, iyeart, tfr,
                          iyrmm, amigrm, iyrmf, amigrf, dmigrm, dmigrf, datout, prjout, iprjyr,
                          pattern, iopenf, ierror);
    }

    // The same arguments as the phases of the method see them.
    kalv::lib::projct::Call call() {
        title.assign(label.begin(), label.end());
        pattern.assign(lblave.begin(), lblave.end());
        // The arguments in run()'s order, with iopenf left out.
        return {title,  iday,   month,  iyear1, iyear2, nfin,   srb,     nreg,
                idispl, popm,   popf,   iyearm, ezerom, iyearf, ezerof,  avem,
                avef,   asfr1,  asfr2,  iyeart, tfr,    iyrmm,  amigrm,  iyrmf,
                amigrf, dmigrm, dmigrf, datout, prjout, iprjyr, pattern, ierror};
    }

    // PRJOUT(r, s, j).
    double out(int r, int s, int j) const {
        // r runs fastest, then s in steps of 132, then j in steps of 396; out(1, 1, 2) reads cell
        // 396.
        return prjout[static_cast<std::size_t>((r - 1) + 132 * ((s - 1) + 3 * (j - 1)))];
    }
};

}  // namespace kalv::test
