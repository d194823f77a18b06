/*
 * Defines the class, interface and type-library identifiers that the class factory and
 * registration use.
 */
#include "kalvlib4/kalvlib4.h"

namespace kalv::lib {

const com::CLSID CLSID_Kalvlib4 = com::guid("{81EB6023-B8DC-11D5-98E0-00B0D0C5236B}");
const com::IID IID_IKalvlib4 = com::guid("{81EB6024-B8DC-11D5-98E0-00B0D0C5236B}");
const com::GUID LIBID_Kalvlib4Lib = com::guid("{81EB6022-B8DC-11D5-98E0-00B0D0C5236B}");

}  // namespace kalv::lib
