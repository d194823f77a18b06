// The interface of the outside model-calculation component, IModelCalcLib: IUnknown's three
// operations, then the method table of methods.def (QFIVEX first, MATCHX second, COMBINX
// eighth; the slots between answer E_NOTIMPL). Every parameter is passed by reference: integers
// and reals as the address of the caller's variable, strings as the address of the caller's
// string reference, arrays as the address of the caller's array reference, every array
// indexed from 1 with the first index fastest.
#pragma once

#include <cstdint>

#include "kalv/platform/bstr.h"
#include "kalv/platform/com.h"
#include "kalv/platform/safearray.h"
#include "kalvlib4/foreach.h"

namespace kalv::modelcalc {

using com::BSTR;
using com::HRESULT;
using com::SAFEARRAY;

inline const com::CLSID CLSID_ModelCalcLib = com::guid("{26BF0C17-A69E-4BA3-A89D-8DE06E69FB42}");
inline const com::IID IID_IModelCalcLib = com::guid("{932EA424-B586-498B-AA11-25E48DC6EBFE}");
inline const com::GUID LIBID_ModelCalcLib = com::guid("{BC867E91-FBB1-4284-9918-F5D22F5C060E}");

#define KALV_MC_DECL_S(n) BSTR* n
#define KALV_MC_DECL_I(n) std::int32_t* n
#define KALV_MC_DECL_D(n) double* n
#define KALV_MC_DECL_R(n, ...) SAFEARRAY** n
#define KALV_MC_DECL_N(n, ...) SAFEARRAY** n

class IModelCalcLib : public com::IUnknown {
  public:
#define KALV_METHOD(slot, name, params) \
    virtual HRESULT name(KALV_FOR_EACH(KALV_MC_DECL_, params)) = 0;
#define KALV_RESERVED(slot) virtual HRESULT Reserved##slot() = 0;
#include "modelcalc/methods.def"
#undef KALV_METHOD
#undef KALV_RESERVED

  protected:
    ~IModelCalcLib() = default;
};

}  // namespace kalv::modelcalc
