// The library's one interface, IKalvlib4: IUnknown's three operations, then the 22 methods of
// methods.def in order. Every parameter is passed by reference: integers and reals as the
// address of the caller's variable, strings as the address of the caller's string reference,
// arrays as the address of the caller's array reference.
#pragma once

#include <cstdint>

#include "kalv/platform/bstr.h"
#include "kalv/platform/com.h"
#include "kalv/platform/safearray.h"
#include "kalvlib4/foreach.h"

namespace kalv::lib {

using com::BSTR;
using com::HRESULT;
using com::SAFEARRAY;

extern const com::CLSID CLSID_Kalvlib4;    // {81EB6023-B8DC-11D5-98E0-00B0D0C5236B}
extern const com::IID IID_IKalvlib4;       // {81EB6024-B8DC-11D5-98E0-00B0D0C5236B}
extern const com::GUID LIBID_Kalvlib4Lib;  // {81EB6022-B8DC-11D5-98E0-00B0D0C5236B}

#define KALV_DECL_S(n) BSTR* n
#define KALV_DECL_I(n) std::int32_t* n
#define KALV_DECL_D(n) double* n
#define KALV_DECL_R(n, ...) SAFEARRAY** n
#define KALV_DECL_N(n, ...) SAFEARRAY** n

class IKalvlib4 : public com::IUnknown {
  public:
#define KALV_METHOD(index, name, params) \
    virtual HRESULT name(KALV_FOR_EACH(KALV_DECL_, params)) = 0;
#include "kalvlib4/methods.def"
#undef KALV_METHOD

  protected:
    ~IKalvlib4() = default;
};

}  // namespace kalv::lib
