/*
 * Sends one match request by family number: 0 to 9 to the library's MATCH, 10 to 18 to MATCHX. For
 * MATCHX the model tables are loaded before the component object is made. Any other family gets no
 * call. The object made is moved into the caller's optional, so it outlives this function until
 * the caller releases it.
 */
#include "run/match_method.h"

#include <memory>

#include "run/model_table_file.h"

namespace kalv::app {

std::int32_t CallMatchMethod(MatchQuery& q, const MatchTables& t,
                             std::optional<Kalvlib4Object>& lib,
                             std::optional<ModelCalcObject>& calc) {
    // These scalars are passed by address.
    std::int32_t NPLT = 0, IOPENF = 1, IERROR = 0;
    if (q.family >= 0 && q.family <= 9) {
        std::int32_t NREG = q.family;
        lib = Kalvlib4Object::Create();
        CheckCall((*lib)->MATCH(q.LABEL->slot(), &q.NSEX, &NREG, &q.NPARM, &q.NAGE, &q.CMP, &q.CMP2,
                                &q.RNGE, q.AVE->ref(), t.ARRAY.ref(), &NPLT, t.QRES.ref(),
                                t.CMPVAL.ref(), t.IQFLAG.ref(), q.LBLAVE->slot(), &IOPENF,
                                &IERROR));
        return IERROR;
    }
    if (IsNewFamily(q.family)) {
        auto MODTAB = std::make_unique<mltqma::Modtab>();
        std::int32_t NLEVEL = 0;
        // The tables are loaded before the component object is made, so a failure here leaves calc
        // empty and no call made.
        mltqma::LoadModtab(*MODTAB, NLEVEL);
        // The New families are numbered 1 to 9 for MATCHX: family 10 becomes 1 and family 18
        // becomes 9.
        std::int32_t NREG = q.family - 9;
        calc = ModelCalcObject::Create();
        CheckCall((*calc)->MATCHX(q.LABEL->slot(), &q.NSEX, &NREG, &q.NPARM, &q.NAGE, &q.CMP,
                                  &q.CMP2, &q.RNGE, &q.interval, MODTAB->ref(), &NLEVEL,
                                  t.ARRAY.ref(), &NPLT, t.QRES.ref(), t.CMPVAL.ref(),
                                  t.IQFLAG.ref(), &IOPENF, &IERROR));
        return IERROR;
    }
    // Neither method can be asked: no tables, rather than another call's.
    for (int k = 1; k <= int(t.CMPVAL.elements().size()); ++k) {
        t.CMPVAL(k) = 0;
        t.IQFLAG(k) = 0;
    }
    // Code 3 is the answer for a missing family.
    return 3;
}

}  // namespace kalv::app
