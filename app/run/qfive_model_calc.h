// The outside model-calculation component as the QFIVE run uses it: one object of class
// ModelCalcLib, created by class id just before the call and released at the end of the run,
// like the library object (library_object.h).
//
//     qfive::ModelCalcObject calc = qfive::ModelCalcObject::Create();
//     CheckCall(calc->QFIVEX(...));
//     ...
//     calc.Release();
//
// How the object is made can be replaced (SetModelCalcFactory), so that tests hand the run an
// object of their own.
#pragma once

#include <functional>

#include "kalv/platform/com.h"
#include "modelcalc/imodelcalc.h"

namespace kalv::app::qfive {

// Makes one component object: stores an IModelCalcLib reference in *object and returns the
// result.
using ModelCalcFactory = std::function<com::HRESULT(void** object)>;
// Replaces the factory; an empty one goes back to creation by class id through the registry.
// Returns the factory it replaced (empty for the registry).
ModelCalcFactory SetModelCalcFactory(ModelCalcFactory factory);

// One reference to a component object; released by Release() or when it goes.
class ModelCalcObject {
  public:
    // Raises 429 when no object can be made (the class is not registered, its library does
    // not load, or it refuses).
    static ModelCalcObject Create();

    ModelCalcObject(ModelCalcObject&&) = default;
    ModelCalcObject& operator=(ModelCalcObject&&) = default;

    // Raises 91 after Release().
    modelcalc::IModelCalcLib* operator->() const;
    void Release() { object_.reset(); }

  private:
    ModelCalcObject() = default;
    com::ComPtr<modelcalc::IModelCalcLib> object_;
};

}  // namespace kalv::app::qfive
